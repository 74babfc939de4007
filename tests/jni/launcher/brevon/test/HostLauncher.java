package brevon.test;

import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.List;

/**
 * Runs the Java host test with the host's classes in a class loader of their own, as on a phone,
 * where the app's classes are not visible to the system class loader (and so not to FindClass on
 * a thread the JVM did not start). The host classpath comes from -Dbrevon.host.classpath.
 */
public final class HostLauncher {
    private HostLauncher() {}

    public static void main(String[] args) throws Exception {
        String path = System.getProperty("brevon.host.classpath");
        if (path == null || path.isEmpty()) {
            System.err.println("HostLauncher: set -Dbrevon.host.classpath");
            System.exit(2);
        }
        List<URL> urls = new ArrayList<>();
        for (String entry : path.split(File.pathSeparator)) urls.add(new File(entry).toURI().toURL());
        URLClassLoader loader = new URLClassLoader(urls.toArray(new URL[0]), ClassLoader.getPlatformClassLoader());
        Class<?> test = Class.forName("com.vlek.tarpo.JniHostTest", true, loader);
        try {
            test.getMethod("main", String[].class).invoke(null, (Object) args);
        } catch (InvocationTargetException e) {
            throw new RuntimeException(e.getCause());
        }
    }
}
