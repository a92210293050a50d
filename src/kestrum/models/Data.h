// The owner of the four game-data files and the lookup of everything read from them on demand: resources by
// ID or name key, behaviour templates by ID, and the switching of atlases (com.kestrum.models.Data).
// Lifetime: a process-wide singleton built and loaded on the first `get`; holds the readers and every resource
// and template read, until `resetStatics` (the full game reload, together with GameModel's).
#pragma once

#include "kestrum/behavior/Behavior.h"
#include "kestrum/models/Resource.h"
#include "kestrum/utils/LazyMap.h"
#include "kestrum/zrb/ZrbDynamicHelper.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrum {

class AbstractReader;
class ActorType;
class ZrbReader;
class ZrbSnippetDef;
class ZrbType;

class Data {
public:
    using ResourceMap = LazyMap<int32_t, ResourcePtr>;
    using ResourceNameMap = LazyMap<std::string, ResourcePtr, rt::OrderedMap<ResourcePtr>>;
    using BehaviorMap = LazyMap<int32_t, BehaviorPtr>;

    /// The instance, opening and indexing the four files on the first call. Throws a TextError when a file is
    /// missing or unreadable ("Data - Could not load game. Check your logs for a possible cause." when the game
    /// file is absent); nothing is kept then and the next call tries again.
    static Data& get();
    /// Drops the instance; the next `get` opens the files again.
    static void resetStatics();
    /// Whether the instance exists (without building it).
    static bool exists() { return instance != nullptr; }

    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    /// What needs a resource, as a maker finds it ("Script.getSound", "actor instance 3 of scene 0"): made only
    /// when the lookup misses.
    using Asker = std::function<std::string()>;
    /// `resources.get(ID)`, for `asker`, which the trace of an ID with no resource names with the resource file.
    ResourcePtr resourceFor(int32_t ID, const Asker& asker);
    /// Throws the invalid-cast error of resource `ID`, which `asker` needed as `kind` ("an actor type"), naming the
    /// resource file and the asker.
    [[noreturn]] static void notOfKind(int32_t ID, const std::string& kind, const Asker& asker);
    /// Reads resource `ID` anew and registers it under its ID and name key; null with a trace when unknown.
    ResourcePtr loadResourceFromZrb(int32_t ID);
    /// Resolves a name key ("Sprite_" + name for sprites) and reads it; null with a trace when unknown.
    ResourcePtr loadResourceFromZrbByName(const std::string& nameKey);
    /// Reads behaviour template `ID`; null when unknown.
    BehaviorPtr loadBehaviorFromZrb(int32_t ID);
    /// Reads every resource record of `type` anew, replacing those already in the maps.
    void loadAllResourcesOfType(const ZrbType& type);
    /// Every actor type (read once, on the first call), in ID order.
    std::vector<std::shared_ptr<ActorType>> getAllActorTypes();
    /// Activates the atlas and loads its members' graphics; nothing when unknown or already active.
    void loadAtlas(int32_t atlasID);
    /// Deactivates the atlas and unloads its members' graphics; nothing when unknown or inactive.
    void unloadAtlas(int32_t atlasID);
    /// Reads every member resource of the atlas not read yet, as its first lookup would (its graphics load with
    /// it while the atlas is active): the first call for an atlas only; nothing when unknown. A member the
    /// resources do not hold is skipped, and one that fails to read is left to its first lookup, which reports
    /// it as before.
    void readAtlasMembers(int32_t atlasID);
    /// Reloads the graphics of every loaded resource of an active atlas, sounds and actor types excepted.
    void reloadScaledResources();

    std::unique_ptr<ZrbReader> gameZrb;      ///< Released by the game model once it is built.
    std::unique_ptr<ZrbReader> sceneListZrb; ///< Released by the game model's loadScenes.
    std::unique_ptr<ZrbReader> resourceListZrb;
    std::unique_ptr<ZrbReader> behaviorListZrb;
    ResourceMap resources;       ///< By resource ID.
    ResourceNameMap resourceMap; ///< By name key.
    BehaviorMap behaviors;       ///< Templates by behaviour ID.
    std::vector<std::unique_ptr<AbstractReader>> readers;
    std::map<int32_t, int32_t> resourceLookup;         ///< Resource ID to its element address in the root list.
    std::map<std::string, int32_t> resourceNameLookup; ///< Name key to resource ID.
    std::map<int32_t, int32_t> behaviorLookup;         ///< Behaviour ID to its record address.
    bool actorTypesLoaded = false;

private:
    Data();
    void loadAll();
    void loadReaders();
    void scanBehaviorZrb();
    void scanResourceZrb();
    ResourcePtr readResource(const std::string& typeName, ZrbObject& record);
    static std::string nameKey(const Resource& resource);

    static std::unique_ptr<Data> instance;
    rt::Dynamic behaviorRoot_; ///< Keeps the behaviour list's cursor and its view alive.
    ZrbSnippetDef* behaviorReader_ = nullptr;
    rt::Dynamic resourceRoot_;
    ZrbObjectPool resourceReaderPool_;
    const Asker* asker_ = nullptr;  ///< What the lookup under way is for (see `resourceFor`); null for an unnamed one.
    std::set<int32_t> atlasesRead_; ///< Atlases whose members readAtlasMembers has read.
};

} // namespace kestrum
