/*
 * Shows a request that was left in static fields. Waking finds the box's nodes and components
 * once, and each enabling reads the fields afresh, picks the buttons and starts a routine that
 * sets the text and then the height. The fields must therefore be filled before the box's node is
 * enabled.
 */
#include "ui/messageBoxScript.h"

#include "match/scene_binder.h"
#include "platform/core/log.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

// Shared by all requests and not cleared in this class: a label left from an earlier box shows
// again unless the next request overwrites it.
std::string messageBoxScript::msgText;
std::string messageBoxScript::msgConfirmCallback1;
std::string messageBoxScript::msgConfirmCallback2;
messageBoxScript::MESSAGE_TYPE messageBoxScript::messageType = messageBoxScript::OK;
std::array<std::string, 2> messageBoxScript::msgBtnsText;

void messageBoxScript::awake() {
    SceneBinder bind(scene());
    const std::string buttons = "Canvas/MessageBox/BG/Buttons/";
    messageTextComp = bind.componentOn<pv::Text>(node(), node().path());
    messageTextLayoutElementComp = bind.componentOn<pv::LayoutElement>(node(), node().path());
    btnTextComp1 = bind.component<pv::Text>(buttons + "Btn1/Text");
    btnTextComp2 = bind.component<pv::Text>(buttons + "Btn2/Text");
    btnObj1 = bind.node(buttons + "Btn1");
    btnObj2 = bind.node(buttons + "Btn2");
    okBtnObj = bind.node(buttons + "OkBtn");
    // One result covers all the lookups above, so a single missing node or component leaves the
    // box inert: onEnable then returns before it touches a pointer.
    bound_ = bind.ok();
    if (!bound_) pv::log(bind.error("messageBoxScript"));
}

std::array<std::string, 2> messageBoxScript::catalogueButtons(pv::Engine& engine) {
    return {pv::tr(engine, "message.cancel"), pv::tr(engine, "message.yes")};
}

void messageBoxScript::onEnable() {
    if (!bound_) return;
    const bool twoButtons = messageType == CANCEL_YES;
    btnObj1->setActive(twoButtons);
    btnObj2->setActive(twoButtons);
    okBtnObj->setActive(!twoButtons);
    if (twoButtons) {
        // A box that brought no labels of its own answers with the catalogue's.
        const std::array<std::string, 2> own = catalogueButtons(engine());
        // Each label falls back by itself: {"", "Delete"} shows the catalogue's cancel beside
        // "Delete".
        btnTextComp1->setText(msgBtnsText[0].empty() ? own[0] : msgBtnsText[0]);
        btnTextComp2->setText(msgBtnsText[1].empty() ? own[1] : msgBtnsText[1]);
    }
    startRoutine(resizeTheMessage());
}

pv::Routine messageBoxScript::resizeTheMessage() {
    messageTextComp->setText(msgText);
    // The height has to be read after the wait, since the new text is laid out only during this
    // frame.
    co_await pv::endOfFrame();
    // The text now knows its width in the box: the box grows or shrinks to fit it.
    messageTextLayoutElementComp->preferredHeight = messageTextComp->preferredHeight();
}

void messageBoxScript::bind(pv::TypeBuilder<messageBoxScript>& t) {
    t.staticField("msgText", &messageBoxScript::msgText)
        .staticField("msgConfirmCallback1", &messageBoxScript::msgConfirmCallback1)
        .staticField("msgConfirmCallback2", &messageBoxScript::msgConfirmCallback2)
        .staticField("msgBtnsText", &messageBoxScript::msgBtnsText);
}
