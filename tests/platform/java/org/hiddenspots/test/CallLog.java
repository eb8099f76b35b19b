package org.hiddenspots.test;

// What the stand-in host activities were asked, as "loadAd:1;showShareContent;".
public final class CallLog {
    private static final StringBuilder calls = new StringBuilder();

    private CallLog() {}

    public static synchronized void record(String call) {
        calls.append(call).append(';');
    }

    public static synchronized String take() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }
}
