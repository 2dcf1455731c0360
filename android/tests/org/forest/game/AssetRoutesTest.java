package org.forest.game;

/**
 * What the shell answers for each kind of request: the page's files with the
 * types the browser insists on (wasm streaming needs application/wasm), and a
 * refusal for every other origin and for paths that try to leave the page's
 * folder. Runs on the desktop's JVM; prints "N passed, N failed".
 */
public final class AssetRoutesTest {
    private static int passed;
    private static int failed;

    private static void check(String name, boolean ok, String detail) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAIL " + name + ": " + detail);
        }
    }

    private static String describe(AssetRoutes.Route r) {
        if (r == null) {
            return "left to the WebView";
        }
        return r.status + " " + r.asset + " " + r.mime + " " + r.encoding;
    }

    public static void main(String[] args) {
        // method, scheme, host, port, path -> status, asset, mime, encoding
        Object[][] served = {
            {"GET", "https", AssetRoutes.HOST, -1, "/", 200, "web/index.html", "text/html", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "", 200, "web/index.html", "text/html", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, null, 200, "web/index.html", "text/html", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, 443, "/index.html", 200, "web/index.html", "text/html", "utf-8"},
            {"GET", "HTTPS", "AppAssets.AndroidPlatform.net", -1, "/forest.js", 200, "web/forest.js", "text/javascript", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/forest.wasm", 200, "web/forest.wasm", "application/wasm", null},
            {"GET", "https", AssetRoutes.HOST, -1, "/forest.data", 200, "web/forest.data", "application/octet-stream", null},
            {"GET", "https", AssetRoutes.HOST, -1, "/notices.txt", 200, "web/notices.txt", "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/style.CSS", 200, "web/style.CSS", "text/css", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/img/icon.png", 200, "web/img/icon.png", "image/png", null},
            {"GET", "https", AssetRoutes.HOST, -1, "/fonts/", 200, "web/fonts/index.html", "text/html", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/LICENSE", 200, "web/LICENSE", "application/octet-stream", null},
            {"GET", "https", AssetRoutes.HOST, -1, "/v1.0/README", 200, "web/v1.0/README", "application/octet-stream", null},
            {"GET", "https", AssetRoutes.HOST, -1, "/森林.json", 200, "web/森林.json", "application/json", "utf-8"},
            {"HEAD", "https", AssetRoutes.HOST, -1, "/forest.wasm", 200, "web/forest.wasm", "application/wasm", null},
            {null, "https", AssetRoutes.HOST, -1, "/forest.js", 200, "web/forest.js", "text/javascript", "utf-8"},
            // refused: other origins, plain http, other ports
            {"GET", "https", "example.com", -1, "/index.html", 403, null, "text/plain", "utf-8"},
            {"GET", "https", null, -1, "/index.html", 403, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST + ".evil", -1, "/", 403, null, "text/plain", "utf-8"},
            {"GET", "http", AssetRoutes.HOST, -1, "/index.html", 403, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, 8443, "/index.html", 403, null, "text/plain", "utf-8"},
            {"GET", "file", null, -1, "/sdcard/x", 403, null, "text/plain", "utf-8"},
            {"GET", "content", "media", -1, "/x", 403, null, "text/plain", "utf-8"},
            {"GET", "wss", AssetRoutes.HOST, -1, "/", 403, null, "text/plain", "utf-8"},
            {"POST", "https", AssetRoutes.HOST, -1, "/index.html", 405, null, "text/plain", "utf-8"},
            // paths that would leave the page's folder, or name nothing
            {"GET", "https", AssetRoutes.HOST, -1, "/../AndroidManifest.xml", 404, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/a/../../x", 404, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/./index.html", 404, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "//index.html", 404, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/a\\..\\x", 404, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "/index.html\0.png", 404, null, "text/plain", "utf-8"},
            {"GET", "https", AssetRoutes.HOST, -1, "index.html", 404, null, "text/plain", "utf-8"},
        };
        for (Object[] c : served) {
            String name = c[0] + " " + c[1] + "://" + c[2] + ":" + c[3] + " " + c[4];
            AssetRoutes.Route r = AssetRoutes.route((String) c[0], (String) c[1], (String) c[2],
                    (Integer) c[3], (String) c[4]);
            boolean ok = r != null && r.status == (Integer) c[5] && eq(r.asset, c[6])
                    && eq(r.mime, c[7]) && eq(r.encoding, c[8]) && r.served() == (c[6] != null)
                    && r.reason != null && !r.reason.isEmpty();
            check(name, ok, describe(r));
        }

        // Schemes that never leave the WebView are its own business.
        String[] local = {"data", "blob", "about", "DATA"};
        for (String scheme : local) {
            AssetRoutes.Route r = AssetRoutes.route("GET", scheme, null, -1, "text/plain,hi");
            check(scheme + ": left to the WebView", r == null, describe(r));
        }

        check("the origin the shell loads is the one it serves",
                AssetRoutes.ORIGIN.equals("https://" + AssetRoutes.HOST + "/"), AssetRoutes.ORIGIN);

        System.out.println("AssetRoutes: " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    private static boolean eq(String a, Object b) {
        return a == null ? b == null : a.equals(b);
    }
}
