package com.vlek.tarpo;

import java.util.concurrent.atomic.AtomicInteger;

/** The host's side of the bridge: the calls the game makes, counted, and its two natives. */
public final class TestJni {
    /** What "firstEntry" answers: 0 once the help has been seen, else non-zero. */
    public static volatile int firstEntryAnswer = 0;

    public static final AtomicInteger firstEntryCalls = new AtomicInteger();
    public static final AtomicInteger showAdCalls = new AtomicInteger();
    public static final AtomicInteger exitDialogCalls = new AtomicInteger();

    private TestJni() {}

    public static int firstEntry() {
        firstEntryCalls.incrementAndGet();
        return firstEntryAnswer;
    }

    public static void showAd() {
        showAdCalls.incrementAndGet();
    }

    public static void setIsShowExitDialog() {
        exitDialogCalls.incrementAndGet();
    }

    /** The app goes to the background: every snake stops. */
    public static native void pause();

    /** The app is back: the snakes go on and the match re-reads its item stock. */
    public static native void popScene();
}
