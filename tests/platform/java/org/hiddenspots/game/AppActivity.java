package org.hiddenspots.game;

import org.hiddenspots.test.CallLog;

// Stands in for the Android host activity: the static methods the game calls over JNI.
public final class AppActivity {
    private AppActivity() {}

    public static void loadAd(int kind) {
        CallLog.record("loadAd:" + kind);
    }

    public static void showAd(int kind) {
        CallLog.record("showAd:" + kind);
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
