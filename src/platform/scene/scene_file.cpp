/*
 * Turns scene JSON into a live Scene in two stages. Parser walks the node tree from the top, swaps
 * each prefab reference for the prefab's value with the entry's own keys merged over it, and
 * checks the result into NodeDesc and ComponentDesc trees without touching a Scene. buildScene
 * then creates the nodes and components from those trees, and only afterwards reads field values
 * into them. The limits on nodes, value bytes, mesh vertices and particles are running totals for
 * a whole scene, so one Parser and one BuildContext serve one load. The first failure ends the
 * load and comes back as an error text.
 */
#include "platform/scene/scene_file.h"

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/json/json_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace pv {
namespace fs = std::filesystem;

namespace {

// "prefab" and "overrides" are listed although expansion normally uses them up: an "overrides"
// left on a node without a prefab then gets its own message in node() instead of "unknown node
// field".
const std::set<std::string> nodeKeys = {"name",  "active",     "layer",    "tag",    "position", "rotation",
                                        "scale", "components", "children", "prefab", "overrides"};

// Limits that keep a hostile file from exhausting the stack or the memory. The game's own scene
// has about 400 nodes nested 6 deep.
constexpr int kMaxNodeDepth = 50;
// Counted after prefabs are expanded: a prefab of 100 nodes used 200 times reaches exactly 20000
// and still passes, and one node more fails.
constexpr size_t kMaxNodes = 20000;
// The cap on nodes alone does not bound a file of prefab nodes that each carry a large value or
// a large generated mesh (a few KB of text could ask for gigabytes), so the whole work a file can
// cause is capped too. The lane scene carries about 0.3 MB of values, 700 generated vertices and
// 350 particles; these limits leave a margin of 100 or more and keep any file within a few
// hundred MB.
// Values the nodes carry once prefabs are expanded: string bytes plus 16 per number, bool or
// array element.
constexpr size_t kMaxSceneValueBytes = size_t(32) << 20;
// Vertices of generated shapes (a sphere of 512 by 512 segments is 263,000); about 100 MB.
constexpr size_t kMaxSceneMeshVertices = 2000000;
// Particles the effects may hold at once, all effects together.
constexpr size_t kMaxSceneParticles = 50000;
// A prefab whose file is itself a prefab entry, and so on.
constexpr int kMaxPrefabChain = 16;
// Positions, rotations and scales beyond this are typing mistakes (the lane is 20 m long).
constexpr float kMaxCoordinate = 1e6f;

// The prefabs a node value uses: its own and those of its children and overrides, at any depth.
void collectPrefabs(const Value& node, std::vector<std::string>& out) {
    // Wrong shapes are skipped without an error here, since expand(), merge() and node() report
    // them when the value is really used.
    if (!node.isObject()) return;
    if (const Value* p = node.find("prefab"); p && p->isString()) out.push_back(p->asString());
    if (const Value* children = node.find("children"); children && children->isArray())
        for (const Value& c : children->asArray())
            collectPrefabs(c, out);
    // An override can give a child a "prefab" key of its own, so a loop may run through an
    // override as well as through a child.
    if (const Value* over = node.find("overrides"); over && over->isObject())
        for (const auto& [path, partial] : over->asObject())
            collectPrefabs(partial, out);
}

// What a node's own values weigh (its children are counted as nodes of their own).
size_t valueBytes(const Value& v) {
    // Containers cost 16 themselves, on top of what they hold: [1, 2, 3] weighs 16 + 3 * 16 = 64.
    size_t n = 16;
    if (v.isString()) n += v.asString().size();
    if (v.isArray())
        for (const Value& e : v.asArray())
            n += valueBytes(e);
    if (v.isObject())
        for (const auto& [key, e] : v.asObject())
            n += key.size() + valueBytes(e);
    return n;
}

// The node must be an object, which expand() has ensured by the time node() calls this. Example:
// {"name": "Ball", "layer": 3} weighs (4 + 16 + 4) + (5 + 16) = 45.
size_t nodeValueBytes(const Value& node) {
    size_t n = 0;
    for (const auto& [key, e] : node.asObject())
        if (key != "children") n += key.size() + valueBytes(e);
    return n;
}

// Reads the nodes of one scene file. node() is the entry point and calls itself for children; for
// each node it calls expand(), which uses prefabFile(), findCycle() and merge(). The prefab cache
// and the two totals last as long as the object, so a second scene needs a new Parser, or it would
// start with the first one's counts.
class Parser {
public:
    Parser(fs::path assetsDir, std::string file) : assetsDir_(std::move(assetsDir)), file_(std::move(file)) {}

    // Returns a plain Error, which converts to whatever Result type the calling method returns.
    Error fail(const std::string& nodePath, const std::string& what) const {
        return makeError(file_ + ": node '" + nodePath + "': " + what);
    }

    // Expands a prefab reference into a complete node value, then merges the entry over it.
    Result<Value> expand(const Value& entry, const std::string& nodePath, int depth) {
        if (!entry.isObject()) return fail(nodePath, "a node must be an object");
        const Value* prefab = entry.find("prefab");
        // A copy of the entry goes out, also when the entry is the root of a cached prefab file.
        // Merging therefore changes the caller's copy, and the next use of the prefab starts from
        // the file's own values.
        if (!prefab) return entry;
        if (!prefab->isString()) return fail(nodePath, "prefab: expected a string");
        // depth counts only prefab files whose root is again a prefab entry. Prefabs among the
        // children start again at 0, because node() expands each child separately; the node depth
        // limit bounds those.
        if (depth >= kMaxPrefabChain)
            return fail(nodePath,
                        "prefab: prefabs nested more than " + std::to_string(kMaxPrefabChain) + " deep");
        const std::string& ref = prefab->asString();
        auto file = prefabFile(ref);
        if (!file) return fail(nodePath, "prefab: " + file.error());
        // Checked before going deeper. The limits would stop a loop in the end, but with a message
        // about depth or size instead of the chain that causes it.
        if (auto cycle = findCycle(ref); !cycle.empty())
            return fail(nodePath, "prefab: '" + ref + "' contains itself (" + cycle + ")");
        // The innermost prefab is expanded first and each outer entry is merged over it on the way
        // back, so the value nearest the scene file wins.
        auto expanded = expand((*file)->root, nodePath, depth + 1);
        if (!expanded) return expanded;
        Value merged = std::move(*expanded);
        Value over = entry;
        auto& o = over.asObject();
        // The reference has been followed. Left in, merge() would treat it as a plain key and
        // write it into the expanded node.
        std::erase_if(o, [](const auto& kv) { return kv.first == "prefab"; });
        if (auto r = merge(merged, over, nodePath); !r) return makeError(r.error());
        return merged;
    }

    // Writes the keys of over into base: plain keys replace, components merge by type,
    // children are added, overrides reach descendants by relative path.
    Result<void> merge(Value& base, const Value& over, const std::string& nodePath) {
        if (!over.isObject()) return fail(nodePath, "overrides: expected an object");
        for (const auto& [key, value] : over.asObject()) {
            if (key == "components") {
                if (!value.isArray()) return fail(nodePath, "components: expected an array");
                Value* list = base.find("components");
                // A prefab without components gets an empty list first, so the loop below has one
                // place to merge into.
                if (!list) {
                    base.set("components", Value::Array{});
                    list = base.find("components");
                }
                for (const Value& comp : value.asArray()) {
                    const Value* type = comp.find("type");
                    if (!type || !type->isString())
                        return fail(nodePath, "components: each needs a string \"type\"");
                    // The first component of the same type takes the fields, including one that
                    // this loop has just appended. An entry over a prefab that lists the same type
                    // twice thus ends with one component holding both sets of fields, the later
                    // value winning. A node without a prefab is not merged and keeps both.
                    Value* target = nullptr;
                    for (Value& existing : list->asArray()) {
                        const Value* t = existing.find("type");
                        if (t && t->isString() && t->asString() == type->asString()) {
                            target = &existing;
                            break;
                        }
                    }
                    if (!target)
                        list->asArray().push_back(comp);
                    else
                        for (const auto& [fk, fv] : comp.asObject())
                            target->set(fk, fv);
                }
            } else if (key == "children") {
                if (!value.isArray()) return fail(nodePath, "children: expected an array");
                Value* list = base.find("children");
                if (!list) {
                    base.set("children", Value::Array{});
                    list = base.find("children");
                }
                // Children are added without comparing names, so an entry's child with the name of
                // a prefab's child becomes a second node. Changing the existing child takes an
                // override.
                for (const Value& c : value.asArray())
                    list->asArray().push_back(c);
            } else if (key == "overrides") {
                if (!value.isObject()) return fail(nodePath, "overrides: expected an object of paths");
                for (const auto& [path, partial] : value.asObject()) {
                    // The prefab's children are not expanded yet at this point. A path can name a
                    // child that is itself a prefab entry, and the keys then land on that entry
                    // and win when node() expands it later, but the path cannot go on into the
                    // prefab behind it.
                    Value* target = descendant(base, path);
                    if (!target) return fail(nodePath, "overrides: the prefab has no child '" + path + "'");
                    // The partial value follows the same rules as a whole entry, so it may hold
                    // components, children and further overrides, with paths relative to the
                    // target.
                    if (auto r = merge(*target, partial, nodePath + "/" + path); !r) return r;
                }
            } else {
                // The whole value is replaced, not its elements: a "position" here must give all
                // three numbers.
                base.set(key, value);
            }
        }
        return {};
    }

    struct PrefabFile {
        Value root;
        std::vector<std::string> uses; // prefab references anywhere in its node tree
    };

    // Each prefab file is read once per scene file.
    Result<const PrefabFile*> prefabFile(const std::string& ref) {
        // The pointer stays valid while more prefabs are loaded, because a std::map does not move
        // its entries. expand() and findCycle() depend on this: both hold on to a prefab's data
        // while others are being added.
        if (auto it = prefabs_.find(ref); it != prefabs_.end()) return &it->second;
        // The reference becomes part of a file path, so parent steps and absolute paths are
        // refused before the disk is touched. The test is on the text: a name such as "a..b" is
        // refused too.
        if (ref.find("..") != std::string::npos || (!ref.empty() && ref[0] == '/'))
            return makeError("'" + ref + "' is not a path inside the assets folder");
        fs::path file = assetsDir_ / (ref + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return makeError("no prefab '" + ref + "'");
        auto root = readJsonFile(file, ref + ".json");
        if (!root) return makeError(root.error());
        PrefabFile loaded{std::move(*root), {}};
        // Collected once at loading, so findCycle() can follow references without walking the node
        // trees again.
        collectPrefabs(loaded.root, loaded.uses);
        return &prefabs_.emplace(ref, std::move(loaded)).first->second;
    }

    // A prefab that uses itself, directly or through others, would expand for ever. Returns the
    // chain ("prefabs/a → prefabs/b → prefabs/a") when ref is on such a loop, else empty.
    // Prefabs that cannot be read are left to the expansion to report.
    std::string findCycle(const std::string& ref) {
        // Later uses of a prefab stop here, so the search through its references is made once per
        // scene file.
        if (acyclic_.count(ref)) return {};
        struct Step {
            std::string ref;
            size_t next = 0;
        };
        // A depth-first walk with its own stack: the entries are the chain from ref down to the
        // prefab being looked at, and next is the reference each one follows next.
        std::vector<Step> stack{{ref}};
        while (!stack.empty()) {
            Step& top = stack.back();
            auto file = prefabFile(top.ref);
            // All references have been followed without meeting the chain, or the file cannot be
            // read. Either way the prefab is marked, so it is not walked again.
            if (!file || top.next >= (*file)->uses.size()) {
                acyclic_.insert(top.ref);
                stack.pop_back();
                continue;
            }
            const std::string& used = (*file)->uses[top.next++];
            if (acyclic_.count(used)) continue;
            auto onStack =
                std::find_if(stack.begin(), stack.end(), [&](const Step& s) { return s.ref == used; });
            // The chain begins at the repeated prefab, not at ref. If x uses a, a uses b and b
            // uses a, asking for x gives "a → b → a", so a prefab that merely leads into a loop is
            // reported as well.
            if (onStack != stack.end()) {
                std::string chain;
                for (auto it = onStack; it != stack.end(); ++it)
                    chain += it->ref + " → ";
                return chain + used;
            }
            // This may move the stack's elements, so top must not be used after it; used lives in
            // the prefab cache and is not affected.
            stack.push_back({used});
        }
        return {};
    }

    // Follows names separated by '/', taking the first child of each name. Returns null when a
    // step is missing, and the node itself for an empty path. The pointer goes into the tree and
    // holds only until the children lists along the path change.
    static Value* descendant(Value& node, const std::string& path) {
        Value* at = &node;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
            Value* children = at->find("children");
            if (!children || !children->isArray()) return nullptr;
            Value* next = nullptr;
            for (Value& c : children->asArray()) {
                const Value* n = c.find("name");
                if (n && n->isString() && n->asString() == part) {
                    next = &c;
                    break;
                }
            }
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }

    Result<NodeDesc> node(const Value& raw, const std::string& parentPath, int depth) {
        // A name for messages until the node is expanded: an entry that takes its name from its
        // prefab shows as "?" up to then.
        const Value* nameValue = raw.isObject() ? raw.find("name") : nullptr;
        std::string guess = nameValue && nameValue->isString() ? nameValue->asString() : "?";
        std::string path = parentPath.empty() ? guess : parentPath + "/" + guess;
        if (depth > kMaxNodeDepth)
            return fail(path, "nodes nested more than " + std::to_string(kMaxNodeDepth) + " levels deep");
        // Counted before expansion, so a scene that multiplies its nodes stops before the next
        // prefab is copied.
        if (++nodeCount_ > kMaxNodes)
            return fail(path, "the scene grows past " + std::to_string(kMaxNodes) +
                                  " nodes (prefabs inside prefabs?)");
        auto expanded = expand(raw, path, 0);
        if (!expanded) return makeError(expanded.error());
        const Value& v = *expanded;
        // Weighed after expansion, so each use of a prefab pays in full. With a prefab node
        // carrying a 1 MB string, the 32nd use passes the 32 MB cap, as keys and the 16 bytes per
        // value come on top.
        valueBytes_ += nodeValueBytes(v);
        if (valueBytes_ > kMaxSceneValueBytes)
            return fail(path, "the scene's values grow past " + std::to_string(kMaxSceneValueBytes >> 20) +
                                  " MB (large values in prefabs used many times?)");

        NodeDesc d;
        const Value* name = v.find("name");
        if (!name || !name->isString() || name->asString().empty())
            return fail(path, "name: every node needs a non-empty string name");
        // '/' separates names in override paths, so a name containing it could not be reached by
        // one.
        if (name->asString().find('/') != std::string::npos)
            return fail(path, "name: a name cannot contain '/'");
        d.name = name->asString();
        // Rebuilt with the final name, which the prefab may have supplied. Children and messages
        // from here on use this path.
        path = parentPath.empty() ? d.name : parentPath + "/" + d.name;

        for (const auto& [key, value] : v.asObject()) {
            if (!nodeKeys.count(key)) return fail(path, "unknown node field '" + key + "'");
            if (key == "active") {
                if (!value.isBool()) return fail(path, "active: expected a bool");
                d.active = value.asBool();
            } else if (key == "layer") {
                if (!value.isInteger() || value.asNumber() < 0 || value.asNumber() > 31)
                    return fail(path, "layer: expected a whole number 0..31");
                d.layer = static_cast<int>(value.asNumber());
            } else if (key == "tag") {
                if (!value.isString()) return fail(path, "tag: expected a string");
                d.tag = value.asString();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                Vec3& out = key == "position" ? d.position : key == "rotation" ? d.rotation : d.scale;
                // readFloats must come first: the loop below takes the value as an array and its
                // elements as numbers.
                if (auto r = readFloats(&out.x, 3, value); !r) return fail(path, key + ": " + r.error());
                for (const Value& x : value.asArray())
                    if (!(std::fabs(x.asNumber()) <= kMaxCoordinate))
                        return fail(path, key + ": " +
                                              numberOutOfRange("numbers from -1e+06 to 1e+06", x.asNumber()));
            } else if (key == "components") {
                if (!value.isArray()) return fail(path, "components: expected an array");
                for (const Value& c : value.asArray()) {
                    auto comp = component(c, path);
                    if (!comp) return makeError(comp.error());
                    d.components.push_back(std::move(*comp));
                }
            } else if (key == "children") {
                if (!value.isArray()) return fail(path, "children: expected an array");
                for (const Value& c : value.asArray()) {
                    auto child = node(c, path, depth + 1);
                    if (!child) return makeError(child.error());
                    d.children.push_back(std::move(*child));
                }
            } else if (key == "overrides") {
                return fail(path, "overrides: only a node with a prefab can have overrides");
            }
        }
        return d;
    }

    // Checks the type and the field names against the registered types, but not the field values:
    // those are kept as JSON and read in buildScene(), when the nodes they may refer to exist.
    Result<ComponentDesc> component(const Value& c, const std::string& path) {
        if (!c.isObject()) return fail(path, "components: each component must be an object");
        const Value* type = c.find("type");
        if (!type || !type->isString()) return fail(path, "components: each needs a string \"type\"");
        ComponentDesc d;
        d.type = type->asString();
        d.info = types().find(d.type);
        // createNodes() calls the factory without a test, so a type that has none must be refused
        // here.
        if (!d.info || !d.info->factory) return fail(path, "unknown component type '" + d.type + "'");
        for (const auto& [key, value] : c.asObject()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.isBool()) return fail(path, d.type + ".enabled: expected a bool");
                d.enabled = value.asBool();
                continue;
            }
            const FieldInfo* f = d.info->field(key);
            // buildScene() looks the field up again and uses it without a null test, relying on
            // this check.
            if (!f) return fail(path, d.type + ": unknown field '" + key + "'");
            d.fields.emplace_back(key, value);
        }
        return d;
    }

private:
    fs::path assetsDir_;
    std::string file_;
    std::map<std::string, PrefabFile> prefabs_;
    std::set<std::string> acyclic_; // prefabs known to lead to no loop
    size_t nodeCount_ = 0;
    size_t valueBytes_ = 0;
};

// What a component's fields and load costs can reach while a scene is built: its nodes, the
// engine, the component being filled and the shared budgets. buildScene() must set owner_ before
// each component's fields are read.
class BuildContext : public LoadContext {
public:
    explicit BuildContext(Scene& scene) : scene_(scene) {}
    Node* findNode(std::string_view path) override { return scene_.find(path); }
    Engine& engine() override { return scene_.engine(); }
    Component* owner() override { return owner_; }
    Result<void> spend(LoadCost what, size_t amount) override {
        const bool mesh = what == LoadCost::MeshVertices;
        size_t& total = mesh ? vertices_ : particles_;
        const size_t limit = mesh ? kMaxSceneMeshVertices : kMaxSceneParticles;
        // The totals run over all components of the scene. With spheres of 263,000 vertices, seven
        // make 1,841,000 and pass; the eighth makes 2,104,000 and fails the load.
        total += amount;
        if (total <= limit) return {};
        return makeError(std::string("the scene's ") + (mesh ? "generated meshes" : "particle effects") +
                         " grow past " + std::to_string(limit) + (mesh ? " vertices" : " particles"));
    }
    Component* owner_ = nullptr;

private:
    Scene& scene_;
    size_t vertices_ = 0;
    size_t particles_ = 0;
};

// A component created but not yet filled. desc points into the SceneDesc, which must stay alive
// and unchanged until buildScene() has gone through the list. path is kept for error messages.
struct Pending {
    Component* component;
    const ComponentDesc* desc;
    std::string path;
};

// Creates a node before its children, as they need it for a parent, and queues its components in
// the same order. Fields are not read here, since they may refer to nodes that come later in the
// file.
void createNodes(const NodeDesc& d, Node& parent, Scene& scene, std::vector<Pending>& pending) {
    Node& n = scene.createNode(d.name, &parent);
    n.setActive(d.active);
    n.setLayer(d.layer);
    n.setTag(d.tag);
    n.setLocalPosition(d.position);
    n.setLocalEulerAngles(d.rotation);
    n.setLocalScale(d.scale);
    for (const ComponentDesc& c : d.components) {
        Component& comp = n.addComponent(c.info->factory());
        comp.setEnabled(c.enabled);
        pending.push_back({&comp, &c, n.path()});
    }
    for (const NodeDesc& child : d.children)
        createNodes(child, n, scene, pending);
}

} // namespace

Result<SceneDesc> parseSceneText(const std::string& text, const std::string& fileLabel,
                                 const fs::path& assetsDir) {
    // Either the whole text becomes a SceneDesc or the first error comes back. The name stays
    // unset here; parseSceneFile() fills it in.
    auto parsed = parseJsonText(text, fileLabel);
    if (!parsed) return makeError(parsed.error());
    const Value& root = *parsed;
    if (!root.isObject()) return makeError(fileLabel + ": the file must hold an object with \"nodes\"");
    for (const auto& [key, value] : root.asObject())
        if (key != "nodes") return makeError(fileLabel + ": unknown top-level field '" + key + "'");
    const Value* nodes = root.find("nodes");
    if (!nodes || !nodes->isArray()) return makeError(fileLabel + ": \"nodes\" must be an array");
    SceneDesc desc;
    desc.file = fileLabel;
    Parser parser(assetsDir, fileLabel);
    std::set<std::string> topNames;
    for (const Value& n : nodes->asArray()) {
        // Top nodes have an empty parent path and depth 0, so their paths begin with their own
        // name.
        auto d = parser.node(n, "", 0);
        if (!d) return makeError(d.error());
        desc.nodes.push_back(std::move(*d));
    }
    return desc;
}

Result<SceneDesc> parseSceneFile(const fs::path& assetsDir, const std::string& name) {
    // The name becomes a file name, so anything that could lead out of the scenes folder is
    // refused before a path is built.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return makeError("scene '" + name + "': not a scene name");
    std::string label = "scenes/" + name + ".json";
    fs::path file = assetsDir / "scenes" / (name + ".json");
    auto text = readFileCapped(file, kMaxJsonFileBytes, label);
    if (!text) return makeError(text.error() + " (looked in " + file.string() + ")");
    auto desc = parseSceneText(*text, label, assetsDir);
    if (desc) desc->name = name;
    return desc;
}

// The descriptions must come from the parser, whose checks on types and field names are not
// repeated here. An error leaves the scene partly built, so the caller should drop it, as
// loadScene() does.
Result<void> buildScene(const SceneDesc& desc, Scene& scene) {
    std::vector<Pending> pending;
    for (const NodeDesc& n : desc.nodes)
        createNodes(n, scene.root(), scene, pending);
    // Fields after all nodes exist, so references may point anywhere in the scene.
    BuildContext ctx(scene);
    for (const Pending& p : pending) {
        ctx.owner_ = p.component;
        for (const auto& [key, value] : p.desc->fields) {
            const FieldInfo* f = p.desc->info->field(key);
            auto r = f->read(f->address(p.component), value, ctx);
            if (!r)
                return makeError(desc.file + ": node '" + p.path + "': " + p.desc->type + "." + key + ": " +
                                 r.error());
        }
        // Runs after all of the component's fields are read, so a check may compare several of
        // them, and before its load cost is charged.
        if (auto r = p.component->validate(); !r)
            return makeError(desc.file + ": node '" + p.path + "': " + p.desc->type + ": " + r.error());
        if (auto r = p.component->spendOnLoad(ctx); !r)
            return makeError(desc.file + ": node '" + p.path + "': " + p.desc->type + ": " + r.error());
    }
    return {};
}

Result<std::unique_ptr<Scene>> loadScene(Engine& engine, const std::string& name) {
    auto desc = parseSceneFile(engine.resources().assetsDir(), name);
    if (!desc) return makeError(desc.error());
    // The scene is created only once the file has parsed, so a mistake in the file's structure
    // costs no Scene. If building fails, the half-built scene is not handed out.
    auto scene = engine.newScene(name);
    if (auto r = buildScene(*desc, *scene); !r) return makeError(r.error());
    return scene;
}

} // namespace pv
