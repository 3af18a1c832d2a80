// SceneBinder: looks up the nodes and components a behaviour needs, all in one place, and
// collects every path that is missing so that one error names the scene file and all of them.
// After a binding that succeeded, the bound references are non-null by invariant, and they stay
// valid for as long as the behaviour: they point into the behaviour's own scene, which the game
// never replaces while it runs, and the game destroys no bound node or component (what it does
// destroy, the reflection's mirror cameras, it holds by pv::Handle). The same holds for what a
// behaviour finds itself at awake or start in its own scene (a component of its own node, the
// controller on "ball") and for the references a scene file resolves. Anything held from outside
// the scene, or across a scene change, is a pv::Handle instead.
#pragma once

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/value_traits.h"

#include <memory>
#include <string>
#include <vector>

class SceneBinder {
public:
    explicit SceneBinder(pv::Scene& scene) : scene_(scene) {}

    // By path from the root, else by name ("ball", "pin3").
    pv::Node* node(const std::string& path) {
        pv::Node* n = scene_.find(path);
        if (!n) n = scene_.findByName(path);
        if (!n) missing_.push_back("'" + path + "'");
        return n;
    }
    template <class T>
    T* component(const std::string& path) {
        pv::Node* n = node(path);
        return n ? componentOn<T>(*n, path) : nullptr;
    }
    template <class T>
    T* componentOn(pv::Node& n, const std::string& path) {
        T* c = n.getComponent<T>();
        if (!c) missing_.push_back("'" + path + "' (its component)");
        return c;
    }

    // An asset by resource path ("BallTextures/3"); the loader's message names it when it fails.
    template <class R>
    std::shared_ptr<R> resource(const std::string& path) {
        auto r = pv::loadResourceFor<R>(scene_.engine(), path);
        if (r) return *r;
        missing_.push_back(r.error());
        return nullptr;
    }

    // Something the scene must have that the lookups above cannot see (a renderer's material).
    void require(bool present, const std::string& what) {
        if (!present) missing_.push_back(what);
    }

    bool ok() const { return missing_.empty(); }
    std::string error(const std::string& who) const {
        std::string e = who + ": scenes/" + scene_.name() + ".json lacks";
        for (size_t i = 0; i < missing_.size(); ++i)
            e += (i ? ", " : " ") + missing_[i];
        return e;
    }

private:
    pv::Scene& scene_;
    std::vector<std::string> missing_;
};
