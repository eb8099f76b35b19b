// rand() and srand() as the GNU C library has them (its additive feedback generator, TYPE_3),
// in place of Emscripten's: the same seed then gives the same game on the page as on the
// desktop and in the headless runner, which tests and bots compare.
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kDegree = 31;
constexpr int kSeparation = 3;
constexpr int kDiscarded = 310;

struct Generator {
    int32_t table[kDegree];
    int front = kSeparation;
    int rear = 0;

    void seed(unsigned value) {
        int32_t word = value == 0 ? 1 : int32_t(value);
        table[0] = word;
        // Park and Miller's minimal standard generator, by Schrage's method, as glibc fills it.
        for (int i = 1; i < kDegree; ++i) {
            const int32_t hi = word / 127773;
            const int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0) {
                word += 2147483647;
            }
            table[i] = word;
        }
        front = kSeparation;
        rear = 0;
        for (int i = 0; i < kDiscarded; ++i) {
            next();
        }
    }

    int next() {
        const uint32_t sum = uint32_t(table[front]) + uint32_t(table[rear]);
        table[front] = int32_t(sum);
        front = (front + 1) % kDegree;
        rear = (rear + 1) % kDegree;
        return int(sum >> 1);
    }
};

Generator& generator() {
    static Generator instance = [] {
        Generator g{};
        g.seed(1);
        return g;
    }();
    return instance;
}

}  // namespace

extern "C" void srand(unsigned seed) {
    generator().seed(seed);
}

extern "C" int rand() {
    return generator().next();
}
