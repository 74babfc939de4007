package com.vlek.tarpo;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * A Java host around the game's test library (the shipped bridge plus the NativeGame natives):
 * loads it with System.load, starts the game headless and drives the calls between host and game. One line per check; exits non-zero on a failure.
 *
 * Usage: JniHostTest LIBRARY RESOURCE_DIR PROFILE_BASE full|nofirstentry
 */
public final class JniHostTest {
    private static final long SEED = 7;
    private static final int SNAKES = 10;
    // Time for a dialog to pop up or slide away (0.3 s animations) and for the screens to settle.
    private static final int SETTLE_FRAMES = 40;
    // The ball needs about 490 frames to the left edge; a margin for turning and slowdowns.
    private static final int MAX_FRAMES_TO_EDGE = 1200;

    private int passed;
    private int failed;

    private interface Check {
        String run() throws Exception;
    }

    /** Runs one check: null from the body is a pass, any other text (or a throw) the reason of a failure. */
    private void check(String name, Check body) {
        String problem;
        try {
            problem = body.run();
        } catch (Throwable e) {
            problem = "threw " + e;
        }
        if (problem == null) {
            passed++;
            System.out.println("PASS " + name);
        } else {
            failed++;
            System.out.println("FAIL " + name + ": " + problem);
        }
    }

    private static List<String> layers() {
        return Arrays.asList(NativeGame.sceneChildren().split(","));
    }

    /** Steps frames until the condition holds; the frames it took, or -1 if it never did. */
    private static int stepUntil(int maxFrames, java.util.function.BooleanSupplier done) {
        for (int frame = 1; frame <= maxFrames; frame++) {
            if (NativeGame.step(1) != 1) return -1;
            if (done.getAsBoolean()) return frame;
        }
        return -1;
    }

    /** Runs a host call on a thread of the host's own, as Android's UI thread would. */
    private static void onHostThread(Runnable call) throws InterruptedException {
        final Throwable[] thrown = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                call.run();
            } catch (Throwable e) {
                thrown[0] = e;
            }
        }, "host-ui");
        thread.start();
        thread.join();
        if (thrown[0] != null) throw new IllegalStateException("host thread: " + thrown[0], thrown[0]);
    }

    private static float[] player() {
        float[] at = NativeGame.playerPosition();
        if (at == null) throw new IllegalStateException("no player snake");
        return at;
    }

    private static int shieldStock() {
        String text = NativeGame.labelText("GameLayer/atlasLabel_wudi_num");
        if (text == null) throw new IllegalStateException("no label atlasLabel_wudi_num");
        return Integer.parseInt(text);
    }

    private void launch(String resources, Path profile) {
        check("launch: the library initialises and opens the main menu", () -> {
            if (!NativeGame.init(resources, profile.toString(), SEED)) return "init failed";
            if (NativeGame.step(SETTLE_FRAMES) != SETTLE_FRAMES) return "frames did not run";
            if (!layers().equals(List.of("MainLayer"))) return "layers " + layers();
            return TestJni.firstEntryCalls.get() == 0 ? null : "firstEntry asked before any click";
        });
        check("back key on the main menu asks the host for its exit dialog", () -> {
            NativeGame.pressBack();
            NativeGame.step(2);
            if (TestJni.exitDialogCalls.get() != 1) return "setIsShowExitDialog calls " + TestJni.exitDialogCalls.get();
            return layers().equals(List.of("MainLayer")) ? null : "layers " + layers();
        });
    }

    private void fullHost() {
        check("start with firstEntry 1: the help opens first, no match yet", () -> {
            TestJni.firstEntryAnswer = 1;
            if (!NativeGame.clickNode("MainLayer/btn_start")) return "no btn_start";
            NativeGame.step(SETTLE_FRAMES);
            if (TestJni.firstEntryCalls.get() != 1) return "firstEntry calls " + TestJni.firstEntryCalls.get();
            if (!layers().contains("HelpLayer")) return "layers " + layers();
            return NativeGame.isGameLayerRunning() ? "a match started" : null;
        });
        check("showAd is called right after the start button", () ->
            TestJni.showAdCalls.get() == 1 ? null : "showAd calls " + TestJni.showAdCalls.get());
        check("closing the help starts the match", () -> {
            if (!NativeGame.clickNode("HelpLayer/btn_close")) return "no btn_close on the help";
            if (stepUntil(120, NativeGame::isGameLayerRunning) < 0) return "no match, layers " + layers();
            NativeGame.step(2);
            if (!layers().equals(List.of("GameLayer"))) return "layers " + layers();
            return NativeGame.snakeCount() == SNAKES ? null : "snakes " + NativeGame.snakeCount();
        });
        check("pause from a host thread stops every snake at the next frame", () -> {
            onHostThread(TestJni::pause);
            // Queued only: nothing of the game moves on the host's thread.
            if (NativeGame.movableSnakes() != SNAKES) return "snakes stopped before the frame ran";
            NativeGame.step(1);
            if (NativeGame.movableSnakes() != 0) return "movable snakes " + NativeGame.movableSnakes();
            float[] at = player();
            NativeGame.step(30);
            return Arrays.equals(player(), at) ? null : "the player's ball moved from " + Arrays.toString(at) + " to " + Arrays.toString(player());
        });
        check("popScene from a host thread releases the snakes and re-reads the item stock", () -> {
            int before = shieldStock();
            NativeGame.addItemStock(1, 3);
            NativeGame.step(1);
            if (shieldStock() != before) return "the stock label changed before popScene";
            onHostThread(TestJni::popScene);
            NativeGame.step(1);
            if (NativeGame.movableSnakes() != SNAKES) return "movable snakes " + NativeGame.movableSnakes();
            if (shieldStock() != before + 3) return "stock label " + shieldStock() + ", expected " + (before + 3);
            float[] at = player();
            NativeGame.step(10);
            return !Arrays.equals(player(), at) ? null : "the player's ball does not move from " + Arrays.toString(at);
        });
        check("pause button: showAd, and popScene leaves the pause panel's stop alone", () -> {
            if (!NativeGame.clickNode("GameLayer/btn_set")) return "no btn_set";
            NativeGame.step(SETTLE_FRAMES);
            if (TestJni.showAdCalls.get() != 2) return "showAd calls " + TestJni.showAdCalls.get();
            if (!NativeGame.isMatchPaused() || NativeGame.movableSnakes() != 0) return "the match is not paused";
            onHostThread(TestJni::popScene);
            NativeGame.step(2);
            if (NativeGame.movableSnakes() != 0) return "popScene released a match paused by its panel";
            if (!NativeGame.clickNode("GameLayer/btn_pause_continue")) return "no btn_pause_continue";
            NativeGame.step(SETTLE_FRAMES);
            if (NativeGame.isMatchPaused()) return "still paused after continue";
            return NativeGame.movableSnakes() == SNAKES ? null : "movable snakes " + NativeGame.movableSnakes();
        });
        check("the player's ball leaving the arena shows the host's tips dialog", () -> {
            // Invincible, so that no AI ball ends the run before the edge does.
            if (!NativeGame.clickNode("GameLayer/btn_wudi")) return "no btn_wudi";
            NativeGame.step(2);
            // The stick appears where the finger goes down; pull it to the left and hold.
            NativeGame.touchDown(400, 300);
            NativeGame.step(1);
            NativeGame.touchMove(340, 300);
            int frames = stepUntil(MAX_FRAMES_TO_EDGE, NativeGame::isMatchOver);
            float x = player()[0];
            NativeGame.touchUp(340, 300);
            if (frames < 0) return "no match end within " + MAX_FRAMES_TO_EDGE + " frames, x " + x;
            System.out.println("  the ball reached the edge after " + frames + " frames at x " + x);
            if (MainActivity.tipsDialogCalls.get() != 1) return "showTipsDialog calls " + MainActivity.tipsDialogCalls.get();
            return x < 100 ? null : "the match ended at x " + x + ", not at the left edge";
        });
        check("back to the menu; start with firstEntry 0 starts a match at once", () -> {
            NativeGame.step(SETTLE_FRAMES);
            if (!NativeGame.clickNode("GameLayer/btn_end_back")) return "no btn_end_back";
            NativeGame.step(SETTLE_FRAMES);
            if (!layers().equals(List.of("MainLayer"))) return "layers after back " + layers();
            TestJni.firstEntryAnswer = 0;
            if (!NativeGame.clickNode("MainLayer/btn_start")) return "no btn_start";
            NativeGame.step(2);
            if (TestJni.firstEntryCalls.get() != 2) return "firstEntry calls " + TestJni.firstEntryCalls.get();
            if (!layers().equals(List.of("GameLayer"))) return "layers " + layers();
            if (!NativeGame.isGameLayerRunning()) return "no match running";
            return TestJni.showAdCalls.get() == 3 ? null : "showAd calls " + TestJni.showAdCalls.get();
        });
    }

    private void hostWithoutFirstEntry() {
        check("this host's TestJni has no firstEntry", () -> {
            for (java.lang.reflect.Method m : TestJni.class.getDeclaredMethods())
                if (m.getName().equals("firstEntry")) return "the classpath holds the full TestJni";
            return null;
        });
        check("start without firstEntry: the call is skipped and no match starts", () -> {
            TestJni.firstEntryAnswer = 0;
            if (!NativeGame.clickNode("MainLayer/btn_start")) return "no btn_start";
            NativeGame.step(SETTLE_FRAMES);
            if (!layers().equals(List.of("MainLayer"))) return "layers " + layers();
            if (NativeGame.isGameLayerRunning()) return "a match started";
            return TestJni.showAdCalls.get() == 1 ? null : "showAd calls " + TestJni.showAdCalls.get();
        });
        check("the JVM and the game go on after the failed lookup", () -> {
            // A pending exception would have surfaced from the natives above; call some more.
            if (!NativeGame.clickNode("MainLayer/btn_start")) return "no btn_start";
            if (NativeGame.step(SETTLE_FRAMES) != SETTLE_FRAMES) return "frames did not run";
            if (TestJni.showAdCalls.get() != 2) return "showAd calls " + TestJni.showAdCalls.get();
            onHostThread(TestJni::pause);
            onHostThread(TestJni::popScene);
            NativeGame.step(1);
            if (!NativeGame.state().contains("\"MainLayer\"")) return "the state dump lacks the menu";
            // Classes still load through the loader the game looked up with.
            Class.forName("com.vlek.tarpo.MainActivity");
            if (TestJni.firstEntryCalls.get() != 0) return "firstEntry counted without the method";
            return layers().equals(List.of("MainLayer")) ? null : "layers " + layers();
        });
    }

    private void foreignThread() {
        check("game entries refuse a thread other than the game's", () -> {
            final Throwable[] thrown = new Throwable[1];
            Thread thread = new Thread(() -> {
                try {
                    NativeGame.step(1);
                } catch (Throwable e) {
                    thrown[0] = e;
                }
            });
            thread.start();
            thread.join();
            return thrown[0] instanceof IllegalStateException ? null : "step from another thread gave " + thrown[0];
        });
    }

    private void nativeThread(int adsBefore) {
        check("a host call from a native thread finds the host's classes", () -> {
            // Only meaningful when the system class loader cannot see them (as on a phone).
            try {
                ClassLoader.getSystemClassLoader().loadClass("com.vlek.tarpo.TestJni");
                return "the host's classes are on the system class path; run through HostLauncher";
            } catch (ClassNotFoundException expected) {
                // as on a phone
            }
            if (!NativeGame.showAdFromNativeThread()) return "the call was skipped";
            return TestJni.showAdCalls.get() == adsBefore + 1 ? null : "showAd calls " + TestJni.showAdCalls.get();
        });
    }

    private static void deleteTree(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (Stream<Path> paths = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 4 || !(args[3].equals("full") || args[3].equals("nofirstentry"))) {
            System.err.println("usage: JniHostTest LIBRARY RESOURCE_DIR PROFILE_BASE full|nofirstentry");
            System.exit(2);
        }
        System.load(Paths.get(args[0]).toAbsolutePath().toString());
        Path base = Paths.get(args[2]);
        Files.createDirectories(base);
        Path profile = Files.createTempDirectory(base, "profile-");

        JniHostTest test = new JniHostTest();
        test.launch(args[1], profile);
        if (args[3].equals("full")) test.fullHost();
        else test.hostWithoutFirstEntry();
        test.nativeThread(TestJni.showAdCalls.get());
        test.foreignThread();

        System.out.println("jni host test (" + args[3] + "): " + test.passed + " passed, " + test.failed + " failed");
        if (test.failed == 0) deleteTree(profile);
        System.exit(test.failed == 0 ? 0 : 1);
    }
}
