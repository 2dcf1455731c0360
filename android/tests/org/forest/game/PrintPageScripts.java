package org.forest.game;

/** Prints the scripts the shell runs in the page, the pause's then the resume's, one a line. */
public final class PrintPageScripts {
    public static void main(String[] args) {
        System.out.println(PageScripts.PAUSE);
        System.out.println(PageScripts.RESUME);
    }
}
