/*
 * Registers AudioSource by name, so the type registry knows it.
 */
#include "platform/audio/audio_source.h"
#include "platform/register_types.h"

namespace pv {

void registerAudioTypes() {
    types().add<AudioSource>("AudioSource");
}

} // namespace pv
