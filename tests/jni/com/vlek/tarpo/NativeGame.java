package com.vlek.tarpo;

/**
 * Entries of the test library (the shipped bridge plus these natives): the game runs headless on
 * the thread that called init(), which must make every other call too.
 */
public final class NativeGame {
    private NativeGame() {}

    /** Native initialisation and launch; false if the game could not start. */
    public static native boolean init(String resourceDir, String profileDir, long seed);

    /** Runs frames of 1/60 s; returns how many ran (fewer once the game asked to end). */
    public static native int step(int frames);

    /** A touch down and up at the centre of a visible node, "name" or "Layer/name". */
    public static native boolean clickNode(String path);

    public static native void touchDown(float x, float y);

    public static native void touchMove(float x, float y);

    public static native void touchUp(float x, float y);

    public static native void pressBack();

    /** The names of the scene's layers, bottom first, joined by ','. */
    public static native String sceneChildren();

    public static native boolean isGameLayerRunning();

    public static native boolean isMatchOver();

    public static native boolean isMatchPaused();

    public static native int snakeCount();

    public static native int movableSnakes();

    /** The player's ball in the arena, {x, y}; null without a match. */
    public static native float[] playerPosition();

    /** The text of a number label, or null. */
    public static native String labelText(String path);

    /** Changes the stored stock of an item (1 invincibility, 2 growth). */
    public static native void addItemStock(int item, int delta);

    /** Asks "showAd" from a native thread the JVM did not start; false if the call was skipped. */
    public static native boolean showAdFromNativeThread();

    /** The state dump as JSON. */
    public static native String state();
}
