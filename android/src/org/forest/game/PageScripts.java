package org.forest.game;

/**
 * What the shell asks of the page. The page writes its saves on pause and
 * flushes them to storage; Android may end the process any time after the
 * activity's onPause, so the shell asks for it there instead of waiting for
 * the page to notice it went hidden. Each script gives true when the page
 * offered the call (the browser check runs these very strings).
 */
final class PageScripts {
    static final String PAUSE =
            "typeof window.forestPause === 'function' && (window.forestPause(), true)";
    static final String RESUME =
            "typeof window.forestResume === 'function' && (window.forestResume(), true)";

    private PageScripts() {}
}
