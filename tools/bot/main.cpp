// Plays the game headless from the splash to the last stage through the menus, by touch, and
// reports every stage and the run's time against the time spent decoding its images.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/LevelNames.h"
#include "engine/hosts/HostOptions.h"
#include "engine/services/Log.h"
#include "host/BuildPaths.h"
#include "tools/bot/Bot.h"
#include "tools/driver/HeadlessSession.h"

namespace {

// Printed after a bad argument, before the run exits with status 2.
const char* kUsage =
    "usage: bot [--until LEVEL-STAGE] [--next] [--store PATH] [--resume] [--quiet]\n"
    "           [--assets DIR] [--frame WxH] [--seed N]\n"
    "  --until    stop once that stage is cleared (37-2: level 37's difference stage)\n"
    "  --next     go on through the panels' next buttons instead of through the menus\n"
    "  --store    the player's store to play into and leave behind (default bot.db)\n"
    "  --resume   go on from the progress in an existing store instead of starting afresh\n"
    "  --quiet    print only failures and the summary\n";

// Writes the stage only when the whole text fits, so a refused value leaves the default in place.
// With the numbering of Bot::Options, 37-2 becomes stage 74.
bool parseStage(const std::string& text, int& stage) {
    int level = 0;
    int s = 0;
    char rest = 0;
    // The trailing %c catches leftovers: "37-2x" fills three fields instead of two and is refused,
    // as is a lone "37".
    if (std::sscanf(text.c_str(), "%d-%d%c", &level, &s, &rest) != 2 || level < 1 ||
        level > game::LevelNames::kLastLevel || s < 1 || s > 2) {
        return false;
    }
    stage = game::LevelNames::stageInOrder(level, s);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::HostOptions host;
    // Set before the host options are parsed, so that the command line can still replace them.
    host.assetDir = game::defaultAssetDir();
    host.storePath = "bot.db";
    host.seed = 1;
    tools::Bot::Options options;
    bool resume = false;
    std::vector<std::string> hostArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // A value that does not parse fails this test, so the argument falls through to the error
        // below, which names --until and not its value.
        if (a == "--until" && hasValue && parseStage(args[i + 1], options.lastStage)) {
            ++i;
        } else if (a == "--next") {
            options.viaNext = true;
        } else if (a == "--resume") {
            resume = true;
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if ((a == "--store" || a == "--assets" || a == "--frame" || a == "--seed") &&
                   hasValue) {
            // Host options are only collected here with their values; HostOptions::parse judges
            // them after the loop.
            hostArgs.push_back(a);
            hostArgs.push_back(args[++i]);
        } else {
            std::cerr << "bot: bad argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    if (auto problem = engine::HostOptions::parse(hostArgs, host)) {
        std::cerr << "bot: " << *problem << '\n' << kUsage;
        return 2;
    }
    // Runs only once every argument has been accepted, so a mistyped command does not cost the
    // player's store, and before the session is created. The suffixes are those of SQLite's side
    // files; a journal left behind could otherwise be applied to the new database. Removal errors
    // are ignored.
    if (!resume) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            std::error_code ignored;
            std::filesystem::remove(host.storePath + suffix, ignored);
        }
    }
    // Errors are above this level, so the sink below still gets the store's messages.
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);

    const auto start = std::chrono::steady_clock::now();
    // The bot keeps a reference to the session, so the session is declared first and destroyed
    // last.
    tools::HeadlessSession session(host);
    tools::Bot bot(session, options);
    // Store trouble breaks a rule; every line still goes where it went.
    const engine::Log::Sink printed = engine::Log::setSink({});
    // The sink captures bot and printed by reference, so it must be taken out again before main
    // returns.
    engine::Log::setSink([&](engine::LogLevel level, std::string_view tag, std::string_view text) {
        if (level == engine::LogLevel::Error && text.find("KeyValueStore") != text.npos) {
            bot.storeTrouble(std::string(text));
        }
        if (printed) {
            printed(level, tag, text);
        } else {
            // A string_view need not end in a zero byte, hence the explicit lengths.
            std::fprintf(stderr, "%.*s: %.*s\n", int(tag.size()), tag.data(), int(text.size()),
                         text.data());
        }
    });
    const bool ok = bot.play();
    // Taken before decodeAgain, so that the second decoding does not count as playing time. It
    // does include creating the session.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int progress = bot.storedProgress();
    const std::string title = bot.panelTitle();
    const auto decode = bot.textureLoads().decodeAgain();

    int cleared = 0;
    for (const auto& r : bot.results()) {
        cleared += r.cleared ? 1 : 0;
    }
    std::printf("%s: cleared %d of %zu stages; \"level\" %d; panel title %s\n",
                ok ? "done" : "FAILED", cleared, bot.results().size(), progress,
                title.empty() ? "-" : title.c_str());
    // A run of 30 s whose images decode in 20 s prints 1.50; when decoding took no time the ratio
    // is printed as 0.00 instead of dividing by zero.
    std::printf(
        "wall %.2f s for %.1f s of game time; %zu image loads (%zu without a file) "
        "decoded again in %.2f s; wall / decode = %.2f\n",
        wall, session.gameTime(), bot.textureLoads().loads().size(), decode.skipped, decode.seconds,
        decode.seconds > 0 ? wall / decode.seconds : 0.0);
    if (bot.rulesBroken() == 0) {
        std::printf("the monkey's rules held after each of the %ld lines played\n", bot.lines());
    } else {
        std::printf("the monkey's rules broke %ld times in %ld lines played\n", bot.rulesBroken(),
                    bot.lines());
    }
    std::printf("store left in %s\n", host.storePath.c_str());
    // Puts the earlier sink back while bot still exists; a later message would otherwise reach a
    // destroyed object.
    engine::Log::setSink(printed);
    return ok ? 0 : 1;
}
