package org.forest.game;

import java.util.HashMap;
import java.util.Locale;
import java.util.Map;

/**
 * Decides what the shell answers for a request: the page's files come from
 * the package's assets under one secure origin, and nothing else is served.
 * Plain Java, so it is tested on the desktop's JVM.
 */
final class AssetRoutes {
    static final String HOST = "appassets.androidplatform.net";
    static final String ORIGIN = "https://" + HOST + "/";
    /** Folder inside the package's assets that holds the page. */
    static final String ASSET_ROOT = "web/";

    /** The answer to one request: an asset to stream, or a refusal. */
    static final class Route {
        final int status;
        final String reason;
        final String asset;
        final String mime;
        final String encoding;

        private Route(int status, String reason, String asset, String mime, String encoding) {
            this.status = status;
            this.reason = reason;
            this.asset = asset;
            this.mime = mime;
            this.encoding = encoding;
        }

        boolean served() {
            return asset != null;
        }
    }

    static final Route FORBIDDEN = new Route(403, "Forbidden", null, "text/plain", "utf-8");
    static final Route NOT_FOUND = new Route(404, "Not Found", null, "text/plain", "utf-8");
    static final Route NOT_ALLOWED = new Route(405, "Method Not Allowed", null, "text/plain", "utf-8");

    private static final Map<String, String> MIME = new HashMap<String, String>();

    static {
        MIME.put("html", "text/html");
        MIME.put("htm", "text/html");
        MIME.put("js", "text/javascript");
        MIME.put("mjs", "text/javascript");
        MIME.put("wasm", "application/wasm");
        MIME.put("css", "text/css");
        MIME.put("json", "application/json");
        MIME.put("txt", "text/plain");
        MIME.put("svg", "image/svg+xml");
        MIME.put("png", "image/png");
        MIME.put("jpg", "image/jpeg");
        MIME.put("jpeg", "image/jpeg");
        MIME.put("webp", "image/webp");
        MIME.put("ico", "image/x-icon");
        MIME.put("woff2", "font/woff2");
        MIME.put("ttf", "font/ttf");
        MIME.put("otf", "font/otf");
        MIME.put("ogg", "audio/ogg");
        MIME.put("mp3", "audio/mpeg");
        MIME.put("wav", "audio/wav");
    }

    private AssetRoutes() {}

    /** The content type of a file name, by its extension. */
    static String mimeOf(String name) {
        int dot = name.lastIndexOf('.');
        int slash = name.lastIndexOf('/');
        if (dot <= slash + 1) {
            return "application/octet-stream";
        }
        String type = MIME.get(name.substring(dot + 1).toLowerCase(Locale.ROOT));
        return type != null ? type : "application/octet-stream";
    }

    private static boolean isText(String mime) {
        return mime.startsWith("text/") || mime.equals("application/json") || mime.equals("image/svg+xml");
    }

    /**
     * The route of a request. Returns null for schemes that never leave the
     * WebView (data:, blob:, about:), which it handles itself; every http or
     * https request that is not for the page's origin is refused.
     *
     * @param path the decoded path of the address, as Uri.getPath gives it
     */
    static Route route(String method, String scheme, String host, int port, String path) {
        String s = scheme == null ? "" : scheme.toLowerCase(Locale.ROOT);
        if (!s.equals("https") && !s.equals("http")) {
            return s.equals("data") || s.equals("blob") || s.equals("about") ? null : FORBIDDEN;
        }
        if (!s.equals("https") || host == null || !host.equalsIgnoreCase(HOST)
                || (port != -1 && port != 443)) {
            return FORBIDDEN;
        }
        if (method != null && !method.equals("GET") && !method.equals("HEAD")) {
            return NOT_ALLOWED;
        }
        String p = path == null || path.isEmpty() ? "/" : path;
        if (p.charAt(0) != '/') {
            return NOT_FOUND;
        }
        if (p.endsWith("/")) {
            p += "index.html";
        }
        String name = p.substring(1);
        for (String segment : name.split("/", -1)) {
            if (segment.isEmpty() || segment.equals(".") || segment.equals("..")
                    || segment.indexOf('\\') >= 0 || segment.indexOf('\0') >= 0) {
                return NOT_FOUND;
            }
        }
        String mime = mimeOf(name);
        return new Route(200, "OK", ASSET_ROOT + name, mime, isText(mime) ? "utf-8" : null);
    }
}
