package org.pinvale3d;

/**
 * The game's end of the host bridge, held by the activity that embeds the game.
 *
 * <p>The game calls the activity's public void methods by name on its own main thread: with no
 * arguments ("ShowStats", "ShowHome", "MoreGame", ...) or with three strings ("SetEmail" with the
 * panel's node name, the panel's answer method and a test value). Whatever such a method throws
 * is reported in the game's log and dropped.
 *
 * <p>The activity answers whenever it likes, from any thread, through {@link #sendMessage}: the
 * game runs the answer on its main thread at the end of its next frame, never inside a call.
 */
public final class GameHost {
    /** Opens a web, store or social address (on a phone: an ACTION_VIEW intent). */
    public interface Links {
        boolean open(String address);
    }

    private final Object activity;
    private final Links links;
    // The game's queue of answers while a game is attached, 0 otherwise. Guarded by this.
    private long inbox;

    public GameHost(Object activity, Links links) {
        if (activity == null) throw new IllegalArgumentException("activity is null");
        this.activity = activity;
        this.links = links;
    }

    /** The object whose methods the game calls. */
    public Object activity() {
        return activity;
    }

    /**
     * Runs methodName(value) on the scene node called nodeName at the game's next safe point.
     * Returns false when no game is attached (the answer is dropped).
     */
    public synchronized boolean sendMessage(String nodeName, String methodName, String value) {
        if (inbox == 0) return false;
        nativeSendMessage(inbox, nodeName, methodName, value);
        return true;
    }

    /** True while a game is attached to this host. */
    public synchronized boolean attached() {
        return inbox != 0;
    }

    // Called by the game when it opens an address that passed its own check.
    boolean openUrl(String address) {
        return links != null && links.open(address);
    }

    // Called by the game when it starts (its queue) and stops (0) using this host. Synchronized
    // with sendMessage, so no answer reaches a queue that has gone.
    private synchronized void attach(long inbox) {
        this.inbox = inbox;
    }

    private static native void nativeSendMessage(long inbox, String nodeName, String methodName, String value);
}
