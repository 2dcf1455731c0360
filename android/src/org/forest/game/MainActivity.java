package org.forest.game;

import android.app.Activity;
import android.content.res.AssetManager;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import android.view.View;
import android.view.WindowManager;
import android.webkit.RenderProcessGoneDetail;
import android.webkit.ValueCallback;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebSettings;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.HashMap;
import java.util.Map;

/**
 * The whole Android shell: one full-screen WebView showing the game's page,
 * served from the package's assets at a secure origin so that IndexedDB (the
 * saves) and WebGL2 are available.
 */
public final class MainActivity extends Activity {
    private static final String TAG = "forest";

    private static final int IMMERSIVE = View.SYSTEM_UI_FLAG_LAYOUT_STABLE
            | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION
            | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
            | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
            | View.SYSTEM_UI_FLAG_FULLSCREEN
            | View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY;

    private WebView web;
    /** Between onResume and onPause. */
    private boolean resumed;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_FULLSCREEN
                | WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        showPage();
    }

    /** Makes a new WebView with the page; also after its renderer died. */
    private void showPage() {
        web = new WebView(this);
        WebSettings settings = web.getSettings();
        settings.setJavaScriptEnabled(true);
        settings.setDomStorageEnabled(true);
        settings.setAllowFileAccess(false);
        settings.setAllowContentAccess(false);
        settings.setAllowFileAccessFromFileURLs(false);
        settings.setAllowUniversalAccessFromFileURLs(false);
        settings.setMediaPlaybackRequiresUserGesture(false);
        settings.setSupportZoom(false);
        settings.setBuiltInZoomControls(false);
        // The game lays out its own text; the system font size must not scale it.
        settings.setTextZoom(100);
        web.setWebViewClient(new AssetClient(getAssets()));
        web.setKeepScreenOn(true);
        setContentView(web);
        hideSystemBars();
        web.loadUrl(AssetRoutes.ORIGIN + "index.html");
    }

    private void hideSystemBars() {
        getWindow().getDecorView().setSystemUiVisibility(IMMERSIVE);
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        // The bars come back after a swipe or a dialog; hide them again.
        if (hasFocus) {
            hideSystemBars();
        }
    }

    @Override
    protected void onPause() {
        super.onPause();
        resumed = false;
        final WebView paused = web;
        // The page's pause runs before the WebView's own pause stops its
        // frames, unless the activity came back in the meantime.
        paused.evaluateJavascript(PageScripts.PAUSE, new ValueCallback<String>() {
            @Override
            public void onReceiveValue(String value) {
                if (paused == web && !resumed) {
                    paused.onPause();
                }
            }
        });
    }

    @Override
    protected void onResume() {
        super.onResume();
        resumed = true;
        hideSystemBars();
        web.onResume();
        web.evaluateJavascript(PageScripts.RESUME, null);
    }

    @Override
    protected void onDestroy() {
        if (web != null) {
            web.destroy();
            web = null;
        }
        super.onDestroy();
    }

    /**
     * Back leaves the game as a game does: the task goes to the background
     * (which pauses the page and writes the saves) and comes back where it was;
     * the WebView's history is never walked.
     */
    @Override
    public void onBackPressed() {
        moveTaskToBack(true);
    }

    /** Answers every request from the package's assets, or refuses it. */
    private final class AssetClient extends WebViewClient {
        private final AssetManager assets;

        AssetClient(AssetManager assets) {
            this.assets = assets;
        }

        @Override
        public WebResourceResponse shouldInterceptRequest(WebView view, WebResourceRequest request) {
            Uri url = request.getUrl();
            AssetRoutes.Route route = AssetRoutes.route(request.getMethod(), url.getScheme(),
                    url.getHost(), url.getPort(), url.getPath());
            if (route == null) {
                return null;
            }
            if (route.served()) {
                try {
                    InputStream data = assets.open(route.asset, AssetManager.ACCESS_STREAMING);
                    return respond(route, data);
                } catch (IOException e) {
                    route = AssetRoutes.NOT_FOUND;
                }
            } else {
                Log.w(TAG, "refused " + route.status + " " + url.getScheme() + "://" + url.getHost());
            }
            return respond(route, new ByteArrayInputStream(new byte[0]));
        }

        private WebResourceResponse respond(AssetRoutes.Route route, InputStream data) {
            Map<String, String> headers = new HashMap<String, String>();
            headers.put("Cache-Control", "no-cache");
            return new WebResourceResponse(route.mime, route.encoding, route.status, route.reason,
                    headers, data);
        }

        // Navigation never leaves the page's origin: links elsewhere do nothing.
        @Override
        public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
            return !isPageOrigin(request.getUrl());
        }

        @Override
        public boolean shouldOverrideUrlLoading(WebView view, String url) {
            return !url.startsWith(AssetRoutes.ORIGIN);
        }

        private boolean isPageOrigin(Uri url) {
            return "https".equals(url.getScheme()) && AssetRoutes.HOST.equals(url.getHost());
        }

        // A renderer that the system ended (often for memory while in the
        // background) takes the page with it; start a new one instead of
        // letting the whole app crash. The saves are in storage already.
        @Override
        public boolean onRenderProcessGone(WebView view, RenderProcessGoneDetail detail) {
            Log.e(TAG, "page renderer gone");
            if (view == web) {
                // The new view takes the old one's place before the old one goes.
                showPage();
                if (!resumed) {
                    web.onPause();
                }
                view.destroy();
            }
            return true;
        }
    }
}
