/*
 * Sends a panel's request to the host whenever the panel is enabled; the answer comes back as a
 * call, by name, to the method given in the request. The page panels share enablePagePanel and
 * differ in their strings and click handlers. The email panel has its own path, because its answer
 * carries text to show. Without a host bridge the requests are skipped.
 */
#include "services/publisherPanels.h"

#include "build_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/host/host_bridge.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"

void PublisherPanel::ShowAD(const std::string& method, const std::string& nodeName,
                            const std::string& answerMethod, const std::string& value) {
    // The bridge drops a failing call; the panel keeps its scene state.
    if (pv::HostBridge* host = engine().service<pv::HostBridge>())
        host->call(method, nodeName, answerMethod, value);
}

void PublisherPanel::ShowAD(const std::string& method) {
    if (pv::HostBridge* host = engine().service<pv::HostBridge>()) host->call(method);
}

bool PublisherPanel::hideOnMinusOne(const std::string& value) {
    // The comparison is exact, so an empty answer does not hide the panel.
    if (value != "-1") return false;
    pv::log("隐藏", node().name());
    node().setActive(false);
    return true;
}

// The request goes out on each enable, but the listener is added once: a second copy would make
// one tap call the host twice. FirstEnable is true from the first enable onwards, whether or not a
// button was found.
void PublisherPanel::enablePagePanel(const char* request, const char* answer,
                                     void (PublisherPanel::*click)()) {
    ShowAD(request, node().name(), answer, TestValue);
    if (FirstEnable) return;
    FirstEnable = true;
    if (auto* button = node().getComponent<pv::Button>())
        button->onClick.addListener([this, click] { (this->*click)(); });
}

void EmailManager::onEnable() {
    SetEmail(node().name(), "setEmail", TestValue);
    // The address is for reading, not a button.
    if (auto* button = node().getComponent<pv::Button>()) button->interactable = false;
}

void EmailManager::SetEmail(const std::string& nodeName, const std::string& answerMethod,
                            const std::string& value) {
    ShowAD("SetEmail", nodeName, answerMethod, value);
}

void EmailManager::setEmail(const std::string& value) {
    if (hideOnMinusOne(value)) return;
    // The answer holds the part before the @ sign, and the build supplies the domain after it.
    if (EmailNum)
        EmailNum->setText(pv::tr(engine(), "about.supportMail", {value + "@" + pv::build::mailDomain}));
}

// The cast to a base-class member pointer holds because the click is called on this same object,
// which is a MoreGameManager. The two page panels below rely on the same rule.
void MoreGameManager::onEnable() {
    enablePagePanel("SetMoreGame", "setMoreGame",
                    static_cast<void (PublisherPanel::*)()>(&MoreGameManager::MoreGame));
}

void PolicyManager::onEnable() {
    enablePagePanel("SetPolicy", "setPolicy",
                    static_cast<void (PublisherPanel::*)()>(&PolicyManager::Policy));
}

void ZhuxiaoManager::onEnable() {
    enablePagePanel("SetZhuxiao", "setZhuxiao",
                    static_cast<void (PublisherPanel::*)()>(&ZhuxiaoManager::Zhuxiao));
}

// TestValue is inherited, so its member pointer has the base class's type; naming std::string lets
// it convert to one of EmailManager. The name "setEmail" must equal the answer name sent in
// onEnable.
void EmailManager::bind(pv::TypeBuilder<EmailManager>& t) {
    t.field("EmailNum", &EmailManager::EmailNum)
        .template field<std::string>("TestValue", &EmailManager::TestValue)
        .method("setEmail", &EmailManager::setEmail);
}
void MoreGameManager::bind(pv::TypeBuilder<MoreGameManager>& t) {
    t.template field<std::string>("TestValue", &MoreGameManager::TestValue)
        .method("setMoreGame", &MoreGameManager::setMoreGame)
        .method("MoreGame", &MoreGameManager::MoreGame);
}
void PolicyManager::bind(pv::TypeBuilder<PolicyManager>& t) {
    t.template field<std::string>("TestValue", &PolicyManager::TestValue)
        .method("setPolicy", &PolicyManager::setPolicy)
        .method("Policy", &PolicyManager::Policy);
}
void ZhuxiaoManager::bind(pv::TypeBuilder<ZhuxiaoManager>& t) {
    t.template field<std::string>("TestValue", &ZhuxiaoManager::TestValue)
        .method("setZhuxiao", &ZhuxiaoManager::setZhuxiao)
        .method("Zhuxiao", &ZhuxiaoManager::Zhuxiao);
}
