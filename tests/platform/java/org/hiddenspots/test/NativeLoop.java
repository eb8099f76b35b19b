package org.hiddenspots.test;

// Stands in for the game's main loop: native code entered once from Java that makes many requests
// before it returns, so any local reference it leaks piles up.
public final class NativeLoop {
    private NativeLoop() {}

    public static native void run();
}
