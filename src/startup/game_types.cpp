/*
 * Fills the registry behind pv::types() with component types, keyed by text names. The platform's
 * types go in first, then the game's, each under a string spelled exactly like its C++ class.
 * gameHooks hands this function to the application as the registerTypes hook.
 */
#include "startup/game_types.h"

#include "audio/musicPlayer.h"
#include "match/fallTrigger.h"
#include "match/mainScript.h"
#include "platform/core/reflection.h"
#include "platform/register_types.h"
#include "render/DiffuseReflection.h"
#include "render/overheadMonitor.h"
#include "scoring/termScript.h"
#include "services/fps.h"
#include "services/newGamePromo.h"
#include "services/publisherPanels.h"
#include "services/rateGameMsgScript.h"
#include "ui/blinkingText.h"
#include "ui/logo.h"
#include "ui/menuFade.h"
#include "ui/messageBoxScript.h"
#include "ui/particleOnPause.h"
#include "ui/rotateObject.h"
#include "ui/setTextFromVariable.h"
#include "ui/toggleOnEnabled.h"
#include "ui/tooltipScript.h"
#include "ui/uiAnimForObjects.h"
#include "ui/uiAnimator.h"
#include "ui/uiPingPongAnim.h"

// A new component class needs its own add line here. The string is a literal separate from the
// template argument, so renaming a class leaves its registered name as it was.
void registerGameTypes() {
    pv::registerPlatformTypes();
    // Keep this spelling stable: readFieldByName, for one, takes the behaviour's type as text, so
    // a changed string no longer matches callers that pass the old one.
    pv::types().add<mainScript>("mainScript");
    pv::types().add<fallTrigger>("fallTrigger");
    pv::types().add<termScript>("termScript");
    pv::types().add<musicPlayer>("musicPlayer");
    pv::types().add<logo>("logo");
    pv::types().add<DiffuseReflection>("DiffuseReflection");
    pv::types().add<overheadMonitor>("overheadMonitor");
    pv::types().add<newGamePromo>("newGamePromo");
    pv::types().add<rateGameMsgScript>("rateGameMsgScript");
    pv::types().add<EmailManager>("EmailManager");
    pv::types().add<MoreGameManager>("MoreGameManager");
    pv::types().add<PolicyManager>("PolicyManager");
    pv::types().add<ZhuxiaoManager>("ZhuxiaoManager");
    pv::types().add<fps>("fps");
    pv::types().add<messageBoxScript>("messageBoxScript");
    pv::types().add<uiAnimator>("uiAnimator");
    pv::types().add<menuFade>("menuFade");
    pv::types().add<uiAnimForObjects>("uiAnimForObjects");
    pv::types().add<uiPingPongAnim>("uiPingPongAnim");
    pv::types().add<blinkingText>("blinkingText");
    pv::types().add<tooltipScript>("tooltipScript");
    pv::types().add<rotateObject>("rotateObject");
    pv::types().add<particleOnPause>("particleOnPause");
    pv::types().add<toggleOnEnabled>("toggleOnEnabled");
    pv::types().add<setTextFromVariable>("setTextFromVariable");
}
