// messageBoxScript: the one message box of the game, on the box's text node. A request fills the
// static fields and asks for the "MessageBox" screen; each time the screen is activated the box
// shows the buttons of its kind with their labels and, at the end of that frame, takes the
// height its text needs.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <array>
#include <string>

namespace pv {
class LayoutElement;
class Node;
class Text;
} // namespace pv

class messageBoxScript : public pv::Behaviour {
public:
    enum MESSAGE_TYPE { OK = 0, CANCEL_YES = 1 };

    static std::string msgText;
    static std::string msgConfirmCallback1; // OK, or the first (cancel) button
    static std::string msgConfirmCallback2; // the second (yes) button
    static MESSAGE_TYPE messageType;
    static std::array<std::string, 2> msgBtnsText; // empty: the catalogue's Cancel and Yes
    // The catalogue's Cancel and Yes, in the language shown.
    static std::array<std::string, 2> catalogueButtons(pv::Engine& engine);

    void awake() override;
    void onEnable() override;

    static void bind(pv::TypeBuilder<messageBoxScript>& t);

private:
    pv::Routine resizeTheMessage();

    pv::Text* messageTextComp = nullptr;
    pv::LayoutElement* messageTextLayoutElementComp = nullptr;
    pv::Text* btnTextComp1 = nullptr;
    pv::Text* btnTextComp2 = nullptr;
    pv::Node* btnObj1 = nullptr;
    pv::Node* btnObj2 = nullptr;
    pv::Node* okBtnObj = nullptr;
    bool bound_ = false;
};
