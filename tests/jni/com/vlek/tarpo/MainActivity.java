package com.vlek.tarpo;

import java.util.concurrent.atomic.AtomicInteger;

/** The host's main activity: it shows the tips dialog when the player's ball leaves the arena. */
public final class MainActivity {
    public static final AtomicInteger tipsDialogCalls = new AtomicInteger();

    private MainActivity() {}

    public static void showTipsDialog() {
        tipsDialogCalls.incrementAndGet();
    }
}
