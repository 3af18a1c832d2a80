// The four publisher panels: interface elements whose visibility and contents the host decides.
// Each asks the host when it is shown (with its node name, the name of its answer method and a
// test value); the host answers through the message-to-node facility, "-1" meaning "hide".
// The email panel shows the customer-service address; the other three are buttons that open a
// page of the host's (more games, privacy policy, account cancellation).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <string>

namespace pv {
class Text;
}

// What the four share: the host calls, and hiding on "-1".
class PublisherPanel : public pv::Behaviour {
public:
    std::string TestValue = "-1";

    void ShowAD(const std::string& method, const std::string& nodeName, const std::string& answerMethod,
                const std::string& value);
    void ShowAD(const std::string& method);

protected:
    // True when the answer hides the panel (logged as "隐藏" and the node's name).
    bool hideOnMinusOne(const std::string& value);
    // The page panels: the request, and the click listener added once.
    void enablePagePanel(const char* request, const char* answer, void (PublisherPanel::*click)());
    bool FirstEnable = false;
};

class EmailManager : public PublisherPanel {
public:
    pv::Text* EmailNum = nullptr;
    void onEnable() override;
    void SetEmail(const std::string& nodeName, const std::string& answerMethod, const std::string& value);
    void setEmail(const std::string& value);
    static void bind(pv::TypeBuilder<EmailManager>& t);
};

class MoreGameManager : public PublisherPanel {
public:
    void onEnable() override;
    void setMoreGame(const std::string& value) { hideOnMinusOne(value); }
    void MoreGame() { ShowAD("MoreGame"); }
    static void bind(pv::TypeBuilder<MoreGameManager>& t);
};

class PolicyManager : public PublisherPanel {
public:
    void onEnable() override;
    void setPolicy(const std::string& value) { hideOnMinusOne(value); }
    void Policy() { ShowAD("Policy"); }
    static void bind(pv::TypeBuilder<PolicyManager>& t);
};

class ZhuxiaoManager : public PublisherPanel {
public:
    void onEnable() override;
    void setZhuxiao(const std::string& value) { hideOnMinusOne(value); }
    void Zhuxiao() { ShowAD("Zhuxiao"); }
    static void bind(pv::TypeBuilder<ZhuxiaoManager>& t);
};
