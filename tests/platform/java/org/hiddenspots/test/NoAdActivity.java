package org.hiddenspots.test;

// A host build without showAd; showAd(String) has the name but not the signature the game wants.
public final class NoAdActivity {
    private NoAdActivity() {}

    public static void loadAd(int kind) {
        CallLog.record("loadAd:" + kind);
    }

    public static void showAd(String placement) {
        CallLog.record("showAd:" + placement);
    }

    public static void showShareContent() {
        CallLog.record("showShareContent");
    }

    public static void openAppStore() {
        CallLog.record("openAppStore");
    }

    public static void openPrivacyPolicy() {
        CallLog.record("openPrivacyPolicy");
    }
}
