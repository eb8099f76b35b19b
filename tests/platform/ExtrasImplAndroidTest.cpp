#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/HostRequestLog.h"
#include "engine/services/JniHelper.h"
#include "platform/Extras.h"
#include "platform/ExtrasImpl.h"
#include "platform/ExtrasImplAndroid.h"
#include "platform/ExtrasImplNull.h"
#include "platform/ExtrasImplRecording.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

// HotSpot takes SIGSEGV on purpose (implicit null checks, safepoint polls) and keeps memory for
// the life of the process that LeakSanitizer would otherwise report.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime looks these functions up by their exact names at startup, hence the C
    // linkage. handle_segv=0 leaves SIGSEGV to the handler the VM installs.
    return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;
using game::ExtrasImpl;
using game::ExtrasImplAndroid;
using testsupport::LogCapture;

constexpr const char* kNoAdActivity = "org/hiddenspots/test/NoAdActivity";
constexpr const char* kThrowingActivity = "org/hiddenspots/test/ThrowingActivity";
constexpr const char* kMissingActivity = "org/hiddenspots/test/MissingActivity";

// HotSpot allows one VM per process, so the whole executable shares it.
class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::vector<std::string> texts = {
            std::string("-Djava.class.path=") + testsupport::jniTestClasses(),
            // The VM checks every JNI call and reports misuse (leaked local references, exceptions
            // left unchecked) on standard output.
            "-Xcheck:jni",
            // Leaves SIGINT/SIGTERM to the test runner instead of the VM's shutdown hooks.
            "-Xrs",
        };
        // Each JavaVMOption just points into a string of texts, so texts must stay alive and
        // unchanged until JNI_CreateJavaVM has returned.
        std::vector<JavaVMOption> options;
        for (auto& text : texts) {
            options.push_back(JavaVMOption{text.data(), nullptr});
        }
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        // An option the VM doesn't know makes its creation fail, so the run can't go on silently
        // without the JNI checks.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* mainEnv = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&mainEnv), &args), JNI_OK);
        JniHelper::setJavaVM(vm);
    }
};

// Registers the environment during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest takes
// ownership of it and deletes it.
[[maybe_unused]] const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

JNIEnv* env() {
    return JniHelper::getEnv();
}

// The test's own JNI calls into the stand-ins must not throw.
void expectNoJavaException(JNIEnv* e) {
    EXPECT_FALSE(e->ExceptionCheck());
    e->ExceptionClear();
}

// Returns and clears what the stand-in host activities were asked, e.g. "loadAd:3;openAppStore;".
std::string takeHostCalls() {
    JNIEnv* e = env();
    jclass log = e->FindClass("org/hiddenspots/test/CallLog");
    jmethodID take = e->GetStaticMethodID(log, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(log, take));
    expectNoJavaException(e);
    const char* chars = e->GetStringUTFChars(text, nullptr);
    std::string calls(chars);
    e->ReleaseStringUTFChars(text, chars);
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(log);
    return calls;
}

// Java threads in the main thread group, where attached native threads land.
int mainGroupThreadCount() {
    JNIEnv* e = env();
    jclass thread = e->FindClass("java/lang/Thread");
    // activeCount covers the calling thread's own group and its subgroups, so this has to be
    // called from a thread of the main group.
    jmethodID activeCount = e->GetStaticMethodID(thread, "activeCount", "()I");
    const jint count = e->CallStaticIntMethod(thread, activeCount);
    expectNoJavaException(e);
    e->DeleteLocalRef(thread);
    return count;
}

// Collects what is written to standard output while alive: where -Xcheck:jni reports misuse.
class StdoutCapture {
  public:
    // Redirects the descriptor rather than the stdio stream, so output that bypasses this
    // program's stdout buffer is caught too. Flushing first keeps earlier text out of the capture.
    // Without a temporary file nothing is redirected and finish() returns an empty string.
    StdoutCapture() : file_(std::tmpfile()) {
        if (file_ != nullptr) {
            std::fflush(stdout);
            saved_ = ::dup(STDOUT_FILENO);
            ::dup2(::fileno(file_), STDOUT_FILENO);
        }
    }
    ~StdoutCapture() {
        restore();
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::string finish() {
        restore();
        std::string text;
        if (file_ == nullptr) {
            return text;
        }
        // The duplicated descriptor shares its file offset with file_, which now stands behind the
        // captured text.
        std::rewind(file_);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            text.append(buffer, n);
        }
        return text;
    }

  private:
    void restore() {
        // saved_ is both the original descriptor and the flag for an active redirection, so the
        // destructor may call this again after finish(). The flush must precede dup2, or buffered
        // text would land in the real output.
        if (saved_ >= 0) {
            std::fflush(stdout);
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* file_;
    int saved_ = -1;
};

// JNI registers a bare function pointer, which can't carry a lambda's captures, so
// runInNativeLoop() parks the body here for runNativeLoop() to pick up.
std::function<void()>& nativeLoopBody() {
    static std::function<void()> body;
    return body;
}

// Needs a body to be set: calling an empty std::function throws, and a C++ exception must not
// cross the Java frames above.
void JNICALL runNativeLoop(JNIEnv*, jclass) {
    nativeLoopBody()();
}

// Runs body inside NativeLoop.run(), entered from Java, and returns what the VM printed meanwhile.
std::string runInNativeLoop(std::function<void()> body) {
    JNIEnv* e = env();
    jclass loop = e->FindClass("org/hiddenspots/test/NativeLoop");
    char name[] = "run";
    char signature[] = "()V";
    const JNINativeMethod method{name, signature, reinterpret_cast<void*>(&runNativeLoop)};
    EXPECT_EQ(e->RegisterNatives(loop, &method, 1), JNI_OK);
    jmethodID run = e->GetStaticMethodID(loop, "run", "()V");
    nativeLoopBody() = std::move(body);
    // Capturing starts right before the call and stops right after it, which leaves out output
    // from the lookups and the exception check.
    StdoutCapture vmOutput;
    e->CallStaticVoidMethod(loop, run);
    std::string text = vmOutput.finish();
    expectNoJavaException(e);
    nativeLoopBody() = nullptr;
    e->DeleteLocalRef(loop);
    return text;
}

// Every test must leave the VM without a pending exception: the next JNI call would be undefined.
class HostBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(env(), nullptr);
        takeHostCalls();
    }
    void TearDown() override {
        EXPECT_FALSE(env()->ExceptionCheck());
        // The VM is shared, so clearing here keeps one test's failure from spilling into the next.
        env()->ExceptionClear();
    }
};

// Forgets the VM for one test.
class WithoutVm {
  public:
    // vm_ is initialised before the constructor body runs, so the VM is saved before it is
    // forgotten. While this object lives env() returns null, and helpers such as takeHostCalls()
    // can't be used.
    WithoutVm() : vm_(JniHelper::getJavaVM()) { JniHelper::setJavaVM(nullptr); }
    ~WithoutVm() { JniHelper::setJavaVM(vm_); }
    WithoutVm(const WithoutVm&) = delete;
    WithoutVm& operator=(const WithoutVm&) = delete;

  private:
    JavaVM* vm_;
};

struct Operation {
    const char* name;
    void (*invoke)(ExtrasImpl&);
    const char* javaMethod;
    const char* hostCall;
};

void PrintTo(const Operation& operation, std::ostream* os) {
    *os << operation.name;
}

// The arguments 3 and -2 reappear in hostCall, so a lost value or sign is noticed. Rows added here
// also run in the local reference test and the test without a VM.
const Operation kOperations[] = {
    {"loadAds", [](ExtrasImpl& x) { x.loadAds(3); }, "loadAd(I)V", "loadAd:3"},
    {"showAds", [](ExtrasImpl& x) { x.showAds(-2); }, "showAd(I)V", "showAd:-2"},
    {"showShareContent", [](ExtrasImpl& x) { x.showShareContent(); }, "showShareContent()V",
     "showShareContent"},
    {"openAppStore", [](ExtrasImpl& x) { x.openAppStore(); }, "openAppStore()V", "openAppStore"},
    {"openPrivacyPolicy", [](ExtrasImpl& x) { x.openPrivacyPolicy(); }, "openPrivacyPolicy()V",
     "openPrivacyPolicy"},
};

class OperationTest : public HostBridgeTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(OperationTest, ReachesTheHostMethodWithItsArgument) {
    ExtrasImplAndroid extras(nullptr);
    LogCapture log;
    GetParam().invoke(extras);
    EXPECT_EQ(takeHostCalls(), std::string(GetParam().hostCall) + ";");
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(OperationTest, MissingHostClassIsIgnoredAndLogged) {
    ExtrasImplAndroid extras(nullptr, kMissingActivity);
    LogCapture log;
    GetParam().invoke(extras);
    EXPECT_EQ(takeHostCalls(), "");
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains(kMissingActivity));
    EXPECT_TRUE(log.contains(GetParam().javaMethod));
}

TEST_P(OperationTest, ThrowingHostMethodIsLoggedAndCleared) {
    ExtrasImplAndroid throwing(nullptr, kThrowingActivity);
    LogCapture log;
    GetParam().invoke(throwing);
    // Has to be fatal, because the JNI calls that follow are not allowed with an exception
    // pending.
    ASSERT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains("host refused " + std::string(GetParam().hostCall)));

    ExtrasImplAndroid working(nullptr);
    GetParam().invoke(working);
    const std::string call = std::string(GetParam().hostCall) + ";";
    EXPECT_EQ(takeHostCalls(), call + call);
}

INSTANTIATE_TEST_SUITE_P(ExtrasImplAndroid, OperationTest, ::testing::ValuesIn(kOperations),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(HostBridgeTest, HostWithoutShowAdIgnoresItAndServesTheRest) {
    ExtrasImplAndroid extras(nullptr, kNoAdActivity);
    LogCapture log;
    extras.showAds(2);
    EXPECT_EQ(takeHostCalls(), "");
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains(std::string(kNoAdActivity) + ".showAd(I)V"));

    extras.loadAds(1);
    extras.showShareContent();
    extras.openAppStore();
    extras.openPrivacyPolicy();
    EXPECT_EQ(takeHostCalls(), "loadAd:1;showShareContent;openAppStore;openPrivacyPolicy;");
}

// The VM frees a native method's local references only when it returns, and ART aborts once its
// table is full; -Xcheck:jni reports a frame that outgrew its capacity when it returns.
TEST_F(HostBridgeTest, RequestsFromALongNativeCallLeaveNoLocalReferences) {
    LogCapture log;
    const std::string vmOutput = runInNativeLoop([] {
        for (const char* activity :
             {game::kHostActivityClass, kNoAdActivity, kThrowingActivity, kMissingActivity}) {
            // 4 activities x 100 rounds x 5 operations make 2000 requests within one native frame,
            // covering success, missing method, exception and missing class. A path that leaked
            // one reference per request would leave at least 100 behind.
            ExtrasImplAndroid extras(nullptr, activity);
            for (int round = 0; round < 100; ++round) {
                for (const Operation& operation : kOperations) {
                    operation.invoke(extras);
                }
            }
        }
    });
    EXPECT_TRUE(vmOutput.empty()) << vmOutput.substr(0, 400);
    // Empty VM output would prove nothing if no request had reached Java.
    EXPECT_NE(takeHostCalls(), "");
}

TEST_F(HostBridgeTest, ExtrasCreatedWithAVmReachesTheHostActivity) {
    auto extras = game::Extras::create();
    extras->loadAds(4);
    extras->showAds(1);
    extras->showShareContent();
    extras->openAppStore();
    extras->openPrivacyPolicy();
    EXPECT_EQ(takeHostCalls(),
              "loadAd:4;showAd:1;showShareContent;openAppStore;openPrivacyPolicy;");
}

TEST_F(HostBridgeTest, FactoryPrefersRecordingThenTheVmThenNothing) {
    game::Extras owner;
    auto& requests = engine::HostRequestLog::getInstance();

    // Recording must win even though a VM is present. The request log is a singleton, so the flag
    // has to be switched off again, both for the VM case below and for later tests.
    requests.setRecording(true);
    EXPECT_NE(dynamic_cast<game::ExtrasImplRecording*>(game::createExtrasObject(&owner).get()),
              nullptr);
    requests.setRecording(false);

    const auto impl = game::createExtrasObject(&owner);
    const auto* android = dynamic_cast<const ExtrasImplAndroid*>(impl.get());
    ASSERT_NE(android, nullptr);
    EXPECT_EQ(android->owner(), &owner);
    EXPECT_EQ(android->activityClass(), game::kHostActivityClass);

    // Comes last because the VM stays hidden until the end of the test.
    WithoutVm noVm;
    EXPECT_NE(dynamic_cast<game::ExtrasImplNull*>(game::createExtrasObject(&owner).get()), nullptr);
}

struct FailedLookup {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
};

void PrintTo(const FailedLookup& lookup, std::ostream* os) {
    *os << lookup.name;
}

// WrongSignature names a real method with the wrong parameters; InstanceMethodOnly names one that
// exists but isn't static, which GetStaticMethodID rejects.
const FailedLookup kFailedLookups[] = {
    {"MissingClass", kMissingActivity, "loadAd", "(I)V"},
    {"MissingMethod", game::kHostActivityClass, "showBanner", "(I)V"},
    {"WrongSignature", game::kHostActivityClass, "loadAd", "()V"},
    {"InstanceMethodOnly", "java/lang/Object", "hashCode", "()I"},
};

class FailedLookupTest : public HostBridgeTest,
                         public ::testing::WithParamInterface<FailedLookup> {};

TEST_P(FailedLookupTest, ReturnsFalseClearedAndLogsWhatWasMissing) {
    const FailedLookup& lookup = GetParam();
    // env starts out non-null, so finding null later shows that a failed lookup resets the struct.
    JniMethodInfo info{env(), nullptr, nullptr};
    LogCapture log;
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, lookup.classPath, lookup.method, lookup.signature));
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);
    EXPECT_TRUE(log.contains(lookup.classPath));
    EXPECT_TRUE(log.contains(std::string(lookup.method) + lookup.signature));
}

INSTANTIATE_TEST_SUITE_P(JniHelper, FailedLookupTest, ::testing::ValuesIn(kFailedLookups),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(HostBridgeTest, ClearPendingExceptionLogsAndClearsIt) {
    jclass type = env()->FindClass("java/lang/IllegalStateException");
    env()->ThrowNew(type, "boom");
    // DeleteLocalRef is among the few JNI functions that may be called while an exception is
    // pending.
    env()->DeleteLocalRef(type);

    LogCapture log;
    EXPECT_TRUE(JniHelper::clearPendingException(env(), "while testing"));
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains("while testing"));
    EXPECT_TRUE(log.contains("java.lang.IllegalStateException: boom"));

    // The result tells whether something was cleared: the exception is gone by now, and a null
    // environment counts as nothing pending.
    EXPECT_FALSE(JniHelper::clearPendingException(env(), "nothing pending"));
    EXPECT_FALSE(JniHelper::clearPendingException(nullptr, "no environment"));
    EXPECT_FALSE(log.contains("nothing pending"));
}

TEST_F(HostBridgeTest, LookupSurvivesAnExceptionLeftPendingByEarlierCode) {
    jclass type = env()->FindClass("java/lang/IllegalStateException");
    env()->ThrowNew(type, "leftover");
    env()->DeleteLocalRef(type);

    LogCapture log;
    JniMethodInfo info;
    // The leftover exception has to be cleared before the lookup, since FindClass may not run with
    // one pending; it is logged rather than lost.
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, game::kHostActivityClass, "loadAd", "(I)V"));
    EXPECT_EQ(info.env, env());
    EXPECT_NE(info.methodID, nullptr);
    EXPECT_TRUE(log.contains("leftover"));
    // A successful lookup leaves the caller a local reference to the class, which the caller must
    // delete.
    env()->DeleteLocalRef(info.classID);
}

TEST_F(HostBridgeTest, OtherThreadsAreAttachedForTheCallAndDetachedWhenTheyEnd) {
    const int threadsBefore = mainGroupThreadCount();
    JNIEnv* mainEnv = env();
    JNIEnv* threadEnv = nullptr;
    JNIEnv* threadEnvAgain = nullptr;
    // The second getEnv() must return the same environment, so the thread stays attached between
    // calls.
    std::thread worker([&] {
        threadEnv = JniHelper::getEnv();
        threadEnvAgain = JniHelper::getEnv();
        ExtrasImplAndroid(nullptr).openAppStore();
    });
    // join() makes the worker's writes visible here and waits for its detaching, on which the
    // thread count below depends. threadEnv belongs to an ended thread by then, so it is compared
    // but not called through.
    worker.join();

    EXPECT_NE(threadEnv, nullptr);
    EXPECT_NE(threadEnv, mainEnv);
    EXPECT_EQ(threadEnvAgain, threadEnv);
    EXPECT_EQ(takeHostCalls(), "openAppStore;");
    EXPECT_EQ(mainGroupThreadCount(), threadsBefore);
}

TEST_F(HostBridgeTest, WithoutAVmNothingIsLookedUpAndRequestsHaveNoEffect) {
    LogCapture log;
    {
        // The inner block restores the VM before takeHostCalls() and TearDown() need it, while log
        // outlives the block and keeps what was reported inside.
        WithoutVm noVm;
        EXPECT_EQ(JniHelper::getEnv(), nullptr);

        JniMethodInfo info;
        EXPECT_FALSE(
            JniHelper::getStaticMethodInfo(info, game::kHostActivityClass, "loadAd", "(I)V"));
        EXPECT_EQ(info.env, nullptr);

        ExtrasImplAndroid extras(nullptr);
        for (const Operation& operation : kOperations) {
            operation.invoke(extras);
        }
    }
    EXPECT_TRUE(log.contains(std::string(game::kHostActivityClass) + ".loadAd(I)V"));
    EXPECT_EQ(takeHostCalls(), "");
}

}  // namespace
