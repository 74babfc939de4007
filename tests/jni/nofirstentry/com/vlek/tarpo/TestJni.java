package com.vlek.tarpo;

import java.util.concurrent.atomic.AtomicInteger;

/**
 * A host whose TestJni lacks "firstEntry": the game must skip that call (no match starts) and
 * the JVM must go on. The fields stay so that the same test program runs against it.
 */
public final class TestJni {
    public static volatile int firstEntryAnswer = 0;

    public static final AtomicInteger firstEntryCalls = new AtomicInteger();
    public static final AtomicInteger showAdCalls = new AtomicInteger();
    public static final AtomicInteger exitDialogCalls = new AtomicInteger();

    private TestJni() {}

    public static void showAd() {
        showAdCalls.incrementAndGet();
    }

    public static void setIsShowExitDialog() {
        exitDialogCalls.incrementAndGet();
    }

    public static native void pause();

    public static native void popScene();
}
