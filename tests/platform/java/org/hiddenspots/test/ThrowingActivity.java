package org.hiddenspots.test;

// A host whose every method is reached and then fails.
public final class ThrowingActivity {
    private ThrowingActivity() {}

    private static void fail(String call) {
        CallLog.record(call);
        throw new IllegalStateException("host refused " + call);
    }

    public static void loadAd(int kind) {
        fail("loadAd:" + kind);
    }

    public static void showAd(int kind) {
        fail("showAd:" + kind);
    }

    public static void showShareContent() {
        fail("showShareContent");
    }

    public static void openAppStore() {
        fail("openAppStore");
    }

    public static void openPrivacyPolicy() {
        fail("openPrivacyPolicy");
    }
}
