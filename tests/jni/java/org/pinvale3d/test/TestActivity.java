package org.pinvale3d.test;

import java.util.ArrayList;
import java.util.List;
import org.pinvale3d.GameHost;

/** An activity as the tests see it: records every call from the game and answers on demand. */
public final class TestActivity {
    public final GameHost host;
    private final List<String> calls = new ArrayList<>();
    private final List<String> opened = new ArrayList<>();
    private final List<Thread> answerers = new ArrayList<>();
    // When not null, each three-string request is answered with this value from a thread of
    // the activity's own, before the request returns.
    public volatile String answer;
    // Whether the last answer sent from a thread found a game to take it.
    public volatile boolean lastAnswerTaken;

    public TestActivity() {
        host = new GameHost(this, address -> {
            synchronized (opened) {
                opened.add(address);
            }
            return !address.startsWith("market:");
        });
    }

    public void ShowStats() { record("ShowStats"); }
    public void ShowBallSelect() { record("ShowBallSelect"); }
    public void ShowPause() { record("ShowPause"); }
    public void ShowSetting() { record("ShowSetting"); }
    public void ShowStart() { record("ShowStart"); }
    public void ShowWinAndLose() { record("ShowWinAndLose"); }
    public void ShowHelp() { record("ShowHelp"); }
    public void ShowRank() { record("ShowRank"); }
    public void ShowHome() { record("ShowHome"); }
    public void Show30sYS() { record("Show30sYS"); }
    public void MoreGame() { record("MoreGame"); }
    public void Policy() { record("Policy"); }
    public void Zhuxiao() { record("Zhuxiao"); }

    public void SetEmail(String node, String method, String value) { request("SetEmail", node, method, value); }
    public void SetMoreGame(String node, String method, String value) { request("SetMoreGame", node, method, value); }
    public void SetPolicy(String node, String method, String value) { request("SetPolicy", node, method, value); }
    public void SetZhuxiao(String node, String method, String value) { request("SetZhuxiao", node, method, value); }

    // A page the activity cannot show.
    public void ShowBroken() { throw new IllegalStateException("the page is gone"); }
    public void SetBroken(String node, String method, String value) { throw new UnsupportedOperationException(value); }

    /** The calls so far, one a line ("SetEmail|EmailPanel|setEmail|-1"), and forgets them. */
    public synchronized String takeCalls() {
        String out = String.join("\n", calls);
        calls.clear();
        return out;
    }

    public String openedAddresses() {
        synchronized (opened) {
            return String.join("\n", opened);
        }
    }

    /** Sends count answers from each of threads threads of its own, each thread in order. */
    public synchronized void answerFromThreads(int threads, int count, String node, String method) {
        for (int t = 0; t < threads; ++t) {
            final int id = t;
            Thread thread = new Thread(() -> {
                for (int i = 0; i < count; ++i) host.sendMessage(node, method, id + ":" + i);
            });
            answerers.add(thread);
            thread.start();
        }
    }

    public void joinAnswerers() throws InterruptedException {
        List<Thread> all;
        synchronized (this) {
            all = new ArrayList<>(answerers);
            answerers.clear();
        }
        for (Thread t : all) t.join();
    }

    /** Answers from a thread of its own and waits for it. */
    public void answerNow(String node, String method, String value) throws InterruptedException {
        Thread t = new Thread(() -> lastAnswerTaken = host.sendMessage(node, method, value));
        t.start();
        t.join();
    }

    private synchronized void record(String line) {
        calls.add(line);
    }

    private void request(String name, String node, String method, String value) {
        record(name + "|" + node + "|" + method + "|" + value);
        String reply = answer;
        if (reply == null) return;
        try {
            answerNow(node, method, reply);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
