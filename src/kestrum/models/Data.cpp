/*
 * Opens the game's data files, indexes their behaviours and resources by id, and builds the model
 * objects only when they are asked for. The first `get` runs the whole load: files, then readers,
 * then the two scans that fill the lookup tables with addresses. Later a miss in one of the lazy
 * maps calls the matching load method, which goes from id to address to record and hands the
 * record to a reader that turns it into a model. The addresses mean something only in the file
 * they were scanned from, so the tables and the open files belong together. Atlases then switch
 * the graphics of their member resources on and off.
 */
#include "kestrum/models/Data.h"

#include "kestrum/io/AbstractReader.h"
#include "kestrum/io/ActorTypeReader.h"
#include "kestrum/io/BackgroundReader.h"
#include "kestrum/io/BehaviorReader.h"
#include "kestrum/io/FontReader.h"
#include "kestrum/io/SoundReader.h"
#include "kestrum/io/SpriteReader.h"
#include "kestrum/io/TilesetReader.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/actortype/ZrbActorType.h"
#include "kestrum/io/zrb/actortype/ZrbSprite.h"
#include "kestrum/io/zrb/snippet/ZrbSnippetDef.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbDynamicList.h"
#include "kestrum/zrb/ZrbList.h"
#include "kestrum/zrb/ZrbReader.h"
#include "platform/app/Assets.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <utility>

namespace kestrum {

namespace {

constexpr const char* kGameFile = "assets/data/game.zrb";
constexpr const char* kResourcesFile = "assets/data/resources.zrb";

/// Reads one game-data file whole into a new reader; throws a TextError naming it when it is absent.
std::unique_ptr<ZrbReader> openFile(const std::string& path, bool initStringList)
{
    auto reader = std::make_unique<ZrbReader>(Typedefs::get(), false, initStringList);
    std::string bytes;
    if (!app::Assets::getBytes(path, bytes)) {
        throw rt::TextError("Data - Could not load \"" + path + "\".");
    }
    reader->readData(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
    return reader;
}

/// Whether records of `type` start with the resource prefix (the type is the resource record or derives from it).
bool isResourceType(const ZrbType& type)
{
    // The cast gives null for a type that is not composed, so the loop does not run and the answer
    // is false. Types are compared by address, which relies on one shared object per record type.
    for (auto* t = dynamic_cast<const ComposedType*>(&type); t; t = t->getParent()) {
        if (t == &ZrbResource::recordType()) {
            return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<Data> Data::instance;

// `instance` is set only after loadAll has finished, so nothing that loadAll runs may call `get`:
// it would find no instance and start another load inside the first.
Data& Data::get()
{
    if (!instance) {
        std::unique_ptr<Data> data(new Data());
        // A failed load keeps nothing, so the next get starts over instead of serving a half-read game.
        data->loadAll();
        instance = std::move(data);
    }
    return *instance;
}

// References obtained from `get` dangle after this; the next `get` reads the files again.
void Data::resetStatics()
{
    instance.reset();
}

// The loaders capture `this`, so the object must stay at its address; moving the unique_ptr that
// owns it does not move it. Only the game file is looked for here, the others being met in
// openFile.
Data::Data()
    : resources(std::make_shared<std::map<int32_t, ResourcePtr>>(),
                [this](const int32_t& id) { return loadResourceFromZrb(id); }),
      resourceMap(std::make_shared<rt::OrderedMap<ResourcePtr>>(),
                  [this](const std::string& key) { return loadResourceFromZrbByName(key); }),
      behaviors(std::make_shared<std::map<int32_t, BehaviorPtr>>(),
                [this](const int32_t& id) { return loadBehaviorFromZrb(id); })
{
    if (!app::Assets::exists(kGameFile)) {
        throw rt::TextError("Data - Could not load game. Check your logs for a possible cause.");
    }
}

// Clearing the maps drops only their share of each object: a resource still held elsewhere lives
// on after this.
Data::~Data()
{
    // The resources go before the readers they may still point into.
    resources.map->clear();
    resourceMap.map->clear();
    behaviors.map->clear();
}

// The scans read the roots of the files opened here, so the files must come first.
void Data::loadAll()
{
    gameZrb = openFile(kGameFile, true);
    sceneListZrb = openFile("assets/data/scenes.zrb", true);
    resourceListZrb = openFile(kResourcesFile, false);
    behaviorListZrb = openFile("assets/data/behaviors.zrb", false);
    loadReaders();
    scanBehaviorZrb();
    scanResourceZrb();
}

// The order counts, because readResource takes the first reader that accepts a type name. Clearing
// first keeps a repeated call from doubling the list.
void Data::loadReaders()
{
    readers.clear();
    readers.push_back(std::make_unique<BackgroundReader>());
    readers.push_back(std::make_unique<SoundReader>());
    readers.push_back(std::make_unique<TilesetReader>());
    readers.push_back(std::make_unique<ActorTypeReader>());
    readers.push_back(std::make_unique<SpriteReader>());
    readers.push_back(std::make_unique<FontReader>());
}

void Data::scanBehaviorZrb()
{
    behaviorLookup.clear();
    behaviorRoot_ = behaviorListZrb->getRoot();
    // An empty list of any kind (or none) holds no behaviours; anything else must hold behaviour definitions.
    auto* any = behaviorRoot_.as<ZrbListBase>();
    if (behaviorRoot_.isNull() || (any && any->length() == 0)) {
        return;
    }
    auto* list = behaviorRoot_.as<ZrbList>();
    // This test is what permits the unchecked static_cast to ZrbSnippetDef in the loop below.
    if (!list || list->getType() != &ZrbSnippetDef::recordType()) {
        throw rt::TextError("Data - The root of \"assets/data/behaviors.zrb\" is no list of behaviours.");
    }
    for (int32_t i = 0; i < list->length(); ++i) {
        auto& view = static_cast<ZrbSnippetDef&>(list->getNextObject());
        // The view is kept beyond the scan: loadBehaviorFromZrb later points it at the record it
        // wants. When two behaviours share an id, the later address wins.
        behaviorReader_ = &view;
        behaviorLookup[view.getId()] = view.getAddress();
    }
}

void Data::scanResourceZrb()
{
    resourceLookup.clear();
    resourceNameLookup.clear();
    resourceRoot_ = resourceListZrb->getRoot();
    auto* any = resourceRoot_.as<ZrbListBase>();
    auto* list = resourceRoot_.as<ZrbDynamicList>();
    if (!list && !resourceRoot_.isNull() && !(any && any->length() == 0)) {
        throw rt::TextError(std::string("Data - The root of \"") + kResourcesFile + "\" is no list of resources.");
    }
    // Made before the early return, so the pool exists for an empty list too.
    resourceReaderPool_ = ZrbDynamicHelper::createObjectPool();
    if (!list || list->length() <= 0) {
        return;
    }
    ZrbResource view(resourceListZrb.get());
    const ZrbType* spriteType = &ZrbSprite::recordType();
    for (int32_t i = 0; i < list->length(); ++i) {
        // An element holds its type code first and the address of its record 4 bytes on: for an
        // element at 100 the address is read at 104. The cursor is moved by hand, and before the
        // type test, so that a skipped entry does not hold up the walk.
        const int32_t element = list->getElementAddress();
        list->setElementAddress(element + list->getElementSize());
        const ZrbType& type = resourceListZrb->readTypecode(element);
        if (!isResourceType(type)) {
            rt::trace("Data - Resource list entry " + std::to_string(i) + " is no resource record; skipped.");
            continue;
        }
        view.setAddress(resourceListZrb->readInt(element + 4));
        const int32_t id = view.getId();
        // The element's address is stored, not the record's, because loadResourceFromZrb needs the
        // type code in front to read the value.
        resourceLookup[id] = element;
        // The prefix keeps a sprite and another resource of the same name apart: two called "Hero"
        // become "Sprite_Hero" and "Hero". nameKey must build the same keys for loaded objects.
        if (&type == spriteType) {
            resourceNameLookup["Sprite_" + std::string(view.getName())] = id;
        } else {
            resourceNameLookup[std::string(view.getName())] = id;
        }
    }
}

std::string Data::nameKey(const Resource& resource)
{
    return dynamic_cast<const Sprite*>(&resource) ? "Sprite_" + resource.name : resource.name;
}

// Only a pointer to `asker` is stored, so it need live no longer than the call, and its text is
// built only if a message needs it. Restore puts the outer asker back even when the load throws.
ResourcePtr Data::resourceFor(int32_t ID, const Asker& asker)
{
    // Loading one resource may look up others (an actor type its sprite): each names its own asker.
    struct Restore {
        const Asker*& asker;
        const Asker* outer;
        ~Restore() { asker = outer; }
    } restore{asker_, std::exchange(asker_, &asker)};
    return resources.get(ID);
}

void Data::notOfKind(int32_t ID, const std::string& kind, const Asker& asker)
{
    throw rt::TextError("Invalid cast: resource " + std::to_string(ID) + " is not " + kind + " (" + kResourcesFile +
                        "; asked for by " + asker() + ")");
}

// Gives null for an unknown id, for a value that is no record and for a type no reader accepts;
// only the first is traced. A loaded resource is filed under both id and name here, so a load
// through one map also fills the other and direct callers need not store it.
ResourcePtr Data::loadResourceFromZrb(int32_t ID)
{
    auto it = resourceLookup.find(ID);
    if (it == resourceLookup.end()) {
        rt::trace("Error: resource with id " + std::to_string(ID) + " doesn't exist. (" + kResourcesFile + " has none" +
                  (asker_ ? "; asked for by " + (*asker_)() : std::string()) + ")");
        return nullptr;
    }
    rt::Dynamic value = ZrbDynamicHelper::readDynamicUsingPool(*resourceListZrb, it->second, resourceReaderPool_);
    auto* record = value.as<ZrbObject>();
    if (!record) {
        return nullptr;
    }
    ResourcePtr resource = readResource(record->getZrbType().getName(), *record);
    if (resource) {
        resources.map->insert_or_assign(resource->ID, resource);
        resourceMap.map->set(nameKey(*resource), resource);
    }
    return resource;
}

ResourcePtr Data::loadResourceFromZrbByName(const std::string& key)
{
    auto it = resourceNameLookup.find(key);
    if (it == resourceNameLookup.end()) {
        rt::trace("Resource with name " + key + " doesn't exist.");
        return nullptr;
    }
    return loadResourceFromZrb(it->second);
}

// One shared view serves all behaviours and is moved to the wanted record first. Unlike the
// resource loader, this stores nothing itself and returns null for an unknown id without a trace.
BehaviorPtr Data::loadBehaviorFromZrb(int32_t ID)
{
    auto it = behaviorLookup.find(ID);
    if (it == behaviorLookup.end() || !behaviorReader_) {
        return nullptr;
    }
    behaviorReader_->setAddress(it->second);
    return BehaviorReader::readBehavior(*behaviorReader_);
}

ResourcePtr Data::readResource(const std::string& typeName, ZrbObject& record)
{
    for (const auto& reader : readers) {
        if (reader->accepts(typeName)) {
            return reader->read(record);
        }
    }
    return nullptr;
}

// Matches the exact type, not types derived from it. `type` should be a resource type, since the
// id is read through a ZrbResource view. Resources already held are read again and replaced in the
// maps.
void Data::loadAllResourcesOfType(const ZrbType& type)
{
    rt::Dynamic root = resourceListZrb->getRoot();
    auto* list = root.as<ZrbDynamicList>();
    if (!list) {
        return;
    }
    ZrbResource view(resourceListZrb.get());
    for (int32_t i = 0; i < list->length(); ++i) {
        const int32_t element = list->getElementAddress();
        list->setElementAddress(element + list->getElementSize());
        if (&resourceListZrb->readTypecode(element) == &type) {
            view.setAddress(resourceListZrb->readInt(element + 4));
            loadResourceFromZrb(view.getId());
        }
    }
}

std::vector<std::shared_ptr<ActorType>> Data::getAllActorTypes()
{
    if (!actorTypesLoaded) {
        // Only the types not read yet: one already in use stays the same object, since actors point at it and
        // listeners are filed under it (a fresh copy would leave both pointing at a freed type).
        rt::Dynamic root = resourceListZrb->getRoot();
        if (auto* list = root.as<ZrbDynamicList>()) {
            ZrbResource view(resourceListZrb.get());
            const ZrbType& actorType = ZrbActorType::recordType();
            for (int32_t i = 0; i < list->length(); ++i) {
                const int32_t element = list->getElementAddress();
                list->setElementAddress(element + list->getElementSize());
                if (&resourceListZrb->readTypecode(element) != &actorType) {
                    continue;
                }
                view.setAddress(resourceListZrb->readInt(element + 4));
                const int32_t id = view.getId();
                const ResourcePtr* held = lazymap::find(*resources.map, id);
                // An entry that holds null counts as not read, so it is tried again.
                if (!held || !*held) {
                    loadResourceFromZrb(id);
                }
            }
        }
        // Set only after the walk, so if a load throws, the next call walks again and reads just
        // the types still missing.
        actorTypesLoaded = true;
    }
    // Collected anew on each call, in ascending order of id; null entries fail the cast and drop
    // out.
    std::vector<std::shared_ptr<ActorType>> result;
    for (const auto& [id, resource] : *resources.map) {
        if (auto type = std::dynamic_pointer_cast<ActorType>(resource)) {
            result.push_back(std::move(type));
        }
    }
    return result;
}

// An unknown or already active atlas is left alone, so loadGraphics is not repeated for its
// members. Members not read yet are read here on the way.
void Data::loadAtlas(int32_t atlasID)
{
    rt::trace("Load Atlas: " + std::to_string(atlasID));
    Atlas* atlas = GameModel::get().findAtlas(atlasID);
    if (!atlas || atlas->active) {
        return;
    }
    atlas->active = true;
    for (int32_t member : atlas->members) {
        if (ResourcePtr resource = resourceFor(member, [atlasID] { return "atlas " + std::to_string(atlasID); })) {
            resource->loadGraphics();
        }
    }
}

// Only the graphics go; the resource objects stay in `resources` for a later loadAtlas.
void Data::unloadAtlas(int32_t atlasID)
{
    rt::trace("Unload Atlas: " + std::to_string(atlasID));
    Atlas* atlas = GameModel::get().findAtlas(atlasID);
    if (!atlas || !atlas->active) {
        return;
    }
    atlas->active = false;
    for (int32_t member : atlas->members) {
        if (ResourcePtr resource = resourceFor(member, [atlasID] { return "atlas " + std::to_string(atlasID); })) {
            resource->unloadGraphics();
        }
    }
}

void Data::readAtlasMembers(int32_t atlasID)
{
    const Atlas* atlas = GameModel::get().findAtlas(atlasID);
    // An unknown atlas is not marked as read, because the insert comes second; a known one is
    // marked before its members are read and so is walked once.
    if (!atlas || !atlasesRead_.insert(atlasID).second) {
        return;
    }
    for (int32_t member : atlas->members) {
        // A member the resources do not hold is loadAtlas's to report, once.
        if (!resourceLookup.contains(member)) {
            continue;
        }
        try {
            (void)resources.get(member);
        } catch (const rt::TextError&) {
            // Nothing was stored: the resource's first use reads it again and meets the same error there.
        }
    }
}

// Sounds and actor types are passed over, as are resources whose atlas is not active.
void Data::reloadScaledResources()
{
    for (const auto& [id, resource] : *resources.map) {
        if (!resource || dynamic_cast<Sound*>(resource.get()) || dynamic_cast<ActorType*>(resource.get())) {
            continue;
        }
        if (resource->isAtlasActive()) {
            resource->reloadGraphics(-1);
        }
    }
}

} // namespace kestrum
