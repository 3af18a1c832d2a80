// The host bridge over JNI on a real JVM: the game's calls reach a Java activity with their
// texts, the activity's answers from its own threads run on the game's main thread at the
// frame's safe point, and Java exceptions are reported and dropped.
#include "game/game_fixture.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

#include "platform/core/reflection.h"
#include "platform/host/jni_host.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One JVM for the whole program (a process can start only one). -Xcheck:jni makes the JVM stop
// on a JNI call made with an exception pending or with a bad handle.
JavaVM* vm() {
    static JavaVM* vm = [] {
        std::string classPath = "-Djava.class.path=" PV_TEST_CLASSPATH;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return made;
    }();
    return vm;
}

JNIEnv* env() {
    JNIEnv* e = nullptr;
    vm()->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8);
    return e;
}

// The Java side of a test: a fresh org.pinvale3d.test.TestActivity and its GameHost.
class Activity {
public:
    Activity() {
        JNIEnv* e = env();
        cls_ = static_cast<jclass>(e->NewGlobalRef(e->FindClass("org/pinvale3d/test/TestActivity")));
        jobject made = e->NewObject(cls_, e->GetMethodID(cls_, "<init>", "()V"));
        self_ = e->NewGlobalRef(made);
        jobject host = e->GetObjectField(self_, e->GetFieldID(cls_, "host", "Lorg/pinvale3d/GameHost;"));
        host_ = e->NewGlobalRef(host);
        e->DeleteLocalRef(host);
        e->DeleteLocalRef(made);
    }
    ~Activity() {
        env()->DeleteGlobalRef(host_);
        env()->DeleteGlobalRef(self_);
        env()->DeleteGlobalRef(cls_);
    }
    jobject gameHost() const { return host_; }

    std::string takeCalls() { return text("takeCalls"); }
    std::string openedAddresses() { return text("openedAddresses"); }
    void setAnswer(const char* value) {
        JNIEnv* e = env();
        jstring s = value ? pv::newJavaString(e, value) : nullptr;
        e->SetObjectField(self_, e->GetFieldID(cls_, "answer", "Ljava/lang/String;"), s);
        if (s) e->DeleteLocalRef(s);
    }
    // Answers from a Java thread and waits for it; true when a game took the answer.
    bool answerNow(std::string_view node, std::string_view method, std::string_view value) {
        JNIEnv* e = env();
        callStrings("answerNow", node, method, value);
        return e->GetBooleanField(self_, e->GetFieldID(cls_, "lastAnswerTaken", "Z"));
    }
    void answerFromThreads(int threads, int count, std::string_view node, std::string_view method) {
        JNIEnv* e = env();
        jstring n = pv::newJavaString(e, node);
        jstring m = pv::newJavaString(e, method);
        e->CallVoidMethod(
            self_, e->GetMethodID(cls_, "answerFromThreads", "(IILjava/lang/String;Ljava/lang/String;)V"),
            threads, count, n, m);
        e->DeleteLocalRef(n);
        e->DeleteLocalRef(m);
        check();
    }
    void joinAnswerers() {
        env()->CallVoidMethod(self_, env()->GetMethodID(cls_, "joinAnswerers", "()V"));
        check();
    }
    bool attached() {
        JNIEnv* e = env();
        jclass c = e->GetObjectClass(host_);
        bool on = e->CallBooleanMethod(host_, e->GetMethodID(c, "attached", "()Z"));
        e->DeleteLocalRef(c);
        check();
        return on;
    }

private:
    std::string text(const char* method) {
        JNIEnv* e = env();
        auto s = static_cast<jstring>(
            e->CallObjectMethod(self_, e->GetMethodID(cls_, method, "()Ljava/lang/String;")));
        check();
        std::string out = pv::fromJavaString(e, s);
        e->DeleteLocalRef(s);
        return out;
    }
    void callStrings(const char* method, std::string_view a, std::string_view b, std::string_view c) {
        JNIEnv* e = env();
        jstring sa = pv::newJavaString(e, a), sb = pv::newJavaString(e, b), sc = pv::newJavaString(e, c);
        e->CallVoidMethod(
            self_, e->GetMethodID(cls_, method, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
            sa, sb, sc);
        e->DeleteLocalRef(sa);
        e->DeleteLocalRef(sb);
        e->DeleteLocalRef(sc);
        check();
    }
    static void check() {
        if (env()->ExceptionCheck()) {
            env()->ExceptionDescribe();
            env()->ExceptionClear();
            ADD_FAILURE() << "the test's own Java call threw";
        }
    }
    jclass cls_;
    jobject self_;
    jobject host_;
};

// A panel that notes each answer, the thread it ran on, and its own updates, in order.
class AnswerPanel : public pv::Behaviour {
public:
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    void update() override { seen.push_back("update"); }
    void setEmail(std::string value) {
        seen.push_back(value);
        threads.push_back(std::this_thread::get_id());
    }
    static void bind(pv::TypeBuilder<AnswerPanel>& t) { t.method("setEmail", &AnswerPanel::setEmail); }
};

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(vm(), nullptr) << "the JVM did not start";
        pv::types().add<AnswerPanel>("JniTestAnswerPanel");
        pv::Node& node = f.scene().createNode("EmailPanel");
        panel = &static_cast<AnswerPanel&>(node.addComponent(pv::types().create("JniTestAnswerPanel")));
    }
    void TearDown() override { EXPECT_FALSE(env()->ExceptionCheck()) << "an exception was left pending"; }

    pvtest::EngineFixture f;
    Activity activity;
    pv::JniHost& host = pv::installJniHost(f.engine, vm(), activity.gameHost());
    AnswerPanel* panel = nullptr;
};

TEST_F(JniHostTest, EveryNotificationReachesJavaWithItsText) {
    const char* plain[] = {"ShowStats",      "ShowBallSelect", "ShowPause", "ShowSetting", "ShowStart",
                           "ShowWinAndLose", "ShowHelp",       "ShowRank",  "ShowHome",    "Show30sYS",
                           "MoreGame",       "Policy",         "Zhuxiao"};
    struct Request {
        const char* method;
        std::string node, answer, value;
    };
    // Texts as they come: Chinese, a character outside the BMP (modified UTF-8 would garble it),
    // an empty value, a NUL inside, and a malformed byte (sent as U+FFFD).
    const Request requests[] = {
        {"SetEmail", "EmailPanel", "setEmail", "-1"},
        {"SetMoreGame", "更多游戏", "setMoreGame", "😀 ok"},
        {"SetPolicy", "PolicyPanel", "setPolicy", ""},
        {"SetZhuxiao", "Zhuxiao", "setZhuxiao", std::string("a\0b", 3)},
        {"SetEmail", "bad\xff", "setEmail", "x"},
    };
    std::ostringstream expected;
    for (const char* m : plain) {
        host.call(m);
        expected << m << "\n";
    }
    for (const Request& r : requests) {
        host.call(r.method, r.node, r.answer, r.value);
        std::string node = r.node == "bad\xff" ? "bad\xEF\xBF\xBD" : r.node;
        expected << r.method << "|" << node << "|" << r.answer << "|" << r.value << "\n";
    }
    std::string want = expected.str();
    want.pop_back();
    EXPECT_EQ(activity.takeCalls(), want);
}

TEST_F(JniHostTest, AnswersRunOnTheMainThreadAtTheFramesSafePoint) {
    activity.setAnswer("service");
    host.call("SetEmail", "EmailPanel", "setEmail", "-1");
    // The activity answered from its own thread before the call returned: queued, not run.
    EXPECT_TRUE(panel->seen.empty());
    EXPECT_EQ(host.pendingAnswers(), 1u);
    f.frames(1);
    // After the frame's updates, on this thread.
    EXPECT_EQ(panel->seen, (std::vector<std::string>{"update", "service"}));
    ASSERT_EQ(panel->threads.size(), 1u);
    EXPECT_EQ(panel->threads[0], std::this_thread::get_id());
    EXPECT_EQ(host.pendingAnswers(), 0u);

    // Text survives the trip both ways; an answer for a node that is not there is logged.
    EXPECT_TRUE(activity.answerNow("EmailPanel", "setEmail", "客服 😀"));
    pvtest::LogCapture log;
    EXPECT_TRUE(activity.answerNow("NoSuchPanel", "setEmail", "x"));
    f.frames(1);
    EXPECT_EQ(panel->seen.back(), "客服 😀");
    EXPECT_EQ(log.count("no such node"), 1);
}

TEST_F(JniHostTest, AnswersFromManyJavaThreadsArriveInEachThreadsOrder) {
    constexpr int kThreads = 4, kEach = 200;
    activity.answerFromThreads(kThreads, kEach, "EmailPanel", "setEmail");
    // Frames go on while the threads answer.
    std::map<int, std::vector<int>> byThread;
    auto collect = [&] {
        for (const std::string& s : panel->seen) {
            if (s == "update") continue;
            size_t colon = s.find(':');
            byThread[std::stoi(s.substr(0, colon))].push_back(std::stoi(s.substr(colon + 1)));
        }
        panel->seen.clear();
    };
    for (int i = 0; i < 30; ++i) {
        f.frames(1);
        collect();
    }
    activity.joinAnswerers();
    f.frames(1);
    collect();
    ASSERT_EQ(byThread.size(), static_cast<size_t>(kThreads));
    std::vector<int> inOrder(kEach);
    for (int i = 0; i < kEach; ++i)
        inOrder[i] = i;
    for (const auto& [thread, values] : byThread)
        EXPECT_EQ(values, inOrder) << "thread " << thread;
    for (std::thread::id id : panel->threads)
        ASSERT_EQ(id, std::this_thread::get_id());
}

TEST_F(JniHostTest, JavaExceptionsAreReportedAndDropped) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* logged;
    };
    const Case cases[] = {
        {"ShowBroken", {}, "host call ShowBroken failed: java.lang.IllegalStateException: the page is gone"},
        {"SetBroken",
         {"A", "b", "why"},
         "host call SetBroken failed: java.lang.UnsupportedOperationException: why"},
        {"NoSuchPage", {}, "host call NoSuchPage failed: java.lang.NoSuchMethodError: "},
        {"ShowStats", {"x", "y", "z"}, "host call ShowStats failed: java.lang.NoSuchMethodError: "},
        {"Show Stats", {}, "host call Show Stats: not a Java method name"},
    };
    for (const Case& c : cases) {
        pvtest::LogCapture log;
        if (c.args.empty())
            host.call(c.name);
        else
            host.call(c.name, c.args[0], c.args[1], c.args[2]);
        EXPECT_EQ(log.count(c.logged), 1) << c.name << (log.lines.empty() ? "" : ": " + log.lines[0]);
        // Nothing left pending: the next call goes through.
        host.call("ShowHome");
        EXPECT_EQ(activity.takeCalls(), "ShowHome") << c.name;
    }
    f.frames(1);
}

TEST_F(JniHostTest, AddressesOpenThroughTheActivityAfterTheCheck) {
    EXPECT_TRUE(host.openURL("https://www.pinvale.example/about"));
    EXPECT_FALSE(host.openURL("market://details?id=x")) << "the activity said no";
    pvtest::LogCapture log;
    EXPECT_FALSE(host.openURL("javascript:alert(1)"));
    EXPECT_EQ(log.count("refused"), 1);
    EXPECT_EQ(activity.openedAddresses(), "https://www.pinvale.example/about\nmarket://details?id=x");
}

TEST(JniHostLifetime, AnswersAfterTheGameHasGoneAreDropped) {
    ASSERT_NE(vm(), nullptr);
    pvtest::EngineFixture f;
    Activity activity;
    {
        pv::JniHost host(f.engine, vm(), activity.gameHost());
        EXPECT_TRUE(activity.attached());
        EXPECT_TRUE(activity.answerNow("EmailPanel", "setEmail", "queued, never run"));
        EXPECT_EQ(host.pendingAnswers(), 1u);
    }
    EXPECT_FALSE(activity.attached());
    EXPECT_FALSE(activity.answerNow("EmailPanel", "setEmail", "late"));
    f.frames(2); // the queue went with the host; its safe-point task ends
}

// The real game scene with the JNI host: screen changes notify the activity, and the
// activity's "-1" to the about page's panels hides them at the next safe point.
TEST(JniHostGame, TheGameNotifiesTheActivityAndTakesItsAnswers) {
    ASSERT_NE(vm(), nullptr);
    Activity activity;
    activity.setAnswer("-1");
    pvtest::GameFixture g(5489u, 1080, 1920,
                          [&](pv::Engine& e) { pv::installJniHost(e, vm(), activity.gameHost()); });
    g.settle();
    activity.takeCalls();
    g.game->switchScreen("Stats");
    g.settle();
    EXPECT_EQ(activity.takeCalls(), "ShowStats");
    g.game->switchScreen("About");
    pvtest::LogCapture log;
    g.settle();
    EXPECT_EQ(activity.takeCalls(), "SetEmail|EmailPanel|setEmail|-1\n"
                                    "SetMoreGame|MoreGamePanel|setMoreGame|-1\n"
                                    "SetPolicy|PolicyPanel|setPolicy|-1\n"
                                    "SetZhuxiao|ZhuxiaoPanel|setZhuxiao|-1");
    EXPECT_FALSE(g.scene().find("Canvas/About/Pages/PolicyPanel")->activeSelf());
    EXPECT_EQ(log.count("隐藏PolicyPanel"), 1);
}

} // namespace
