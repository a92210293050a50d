/*
 * Validates the parsed sources of a game and throws a ContentError, naming the file and the entry,
 * at the first rule they break. A Checker walks the game data, the behaviours, the resources, the
 * scenes and the configuration in that order, because each pass records the IDs that a later one
 * looks up. Its maps keep pointers into the caller's JSON, so the sources must stay alive and
 * unchanged while it runs. The small readers at the top turn a missing, mistyped or oversized
 * field into a message about that field; where they don't know the entry, the Checker adds the one
 * it last noted.
 */
#include "ContentChecker.h"

#include "ContentError.h"

#include "kestrum/models/Config.h"
#include "kestrum/models/ConfigCheck.h"
#include "platform/runtime/DynamicJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace zrbc {

namespace {

// The engine's own groups: always present, whatever the game declares.
const std::map<int, std::string> kFixedGroups = {
    {-2, "Regions"}, {0, "Players"}, {1, "Terrain"}, {2, "Doodads"}, {3, "Actors"}};
// checkGroupOf also uses this as the fallback for a missing "groupID", so leaving the field out
// and writing -1000 take the same path.
constexpr int kInheritGroup = -1000;
// This is 16777216 cells, counted as columns times rows times layers. A grid of 4096 x 4096 in one
// layer just fits, and the same grid in two layers is refused.
constexpr int64_t kMaxTileCells = int64_t{1} << 24;
// Matched letter for letter. A kind added here without a branch of its own in checkResources gets
// just the common checks of ID, name and atlas, as ZrbFont and ZrbBackground do.
const std::set<std::string> kResourceTypes = {"ZrbBackground", "ZrbFont",   "ZrbMusic",
                                              "ZrbActorType",  "ZrbSprite", "ZrbTileset"};
// The types a behaviour may declare for an attribute. checkValue tests the values of some of them;
// a type it has no rule for, such as "effect" or "joint", takes whatever value is given.
const std::set<std::string> kAttributeTypes = {
    "int",     "float",  "number",    "bool",           "boolean", "color",     "text", "actorgroup",
    "control", "effect", "animation", "game-attribute", "sound",   "actortype", "font", "scene",
    "list",    "map",    "actor",     "region",         "joint",   "image"};
// Compared exactly, so "Normal" is refused. A layer that gives no blend mode counts as "normal".
const std::set<std::string> kBlendModes = {"add",       "alpha",  "darken",  "difference", "erase",
                                           "hardlight", "invert", "lighten", "multiply",   "normal",
                                           "overlay",   "screen", "subtract"};

// An optional field of the wrong kind, told by the field's name (the run turns it into the entry's ContentError).
class WrongKind : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game data keeps whole numbers in 32 bits: a larger one given in a source cannot be written, and read through
// an int it would stand for another number (2^40 + 5 for 5). Told with the number as the source has it.
constexpr const char* kInt32Range = "a whole number from -2147483648 to 2147483647";

// A whole number that fits in 32 bits, or nothing for another number or any other value.
std::optional<int> int32Of(const Json& v)
{
    // Unsigned values are tested first because the JSON library also calls them integers. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range test below.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u <= static_cast<uint64_t>(INT32_MAX) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
    }
    // Negative numbers, and signed ones built in code, come here, so both ends of the range are
    // compared.
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= INT32_MIN && i <= INT32_MAX ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
    }
    // A number written with a fraction or an exponent, even 5.0, is stored as floating point and
    // ends here with nothing.
    return std::nullopt;
}

// The words an error uses for the kind that field() expected. A type other than int or double is
// called a text, so using field() with a further type needs a branch here as well.
template <class T> const char* kindName()
{
    if constexpr (std::is_same_v<T, int>)
        return "a whole number";
    else if constexpr (std::is_same_v<T, double>)
        return "a number";
    else
        return "a text";
}

// Reads a field that may be left out (then `fallback`), of the fallback's kind.
template <class T> T field(const Json& j, const char* key, const T& fallback)
{
    // The range is tested before the value is read, because the library converts a too large
    // integer to int without an error.
    if constexpr (std::is_same_v<T, int>) {
        if (j.is_object() && j.contains(key) && j[key].is_number_integer() && !int32Of(j[key]))
            throw WrongKind(std::string("\"") + key + "\" must be " + kInt32Range + ", not " + j[key].dump());
    }
    try {
        // The fallback stands in for a missing key alone. A key that is present with null raises
        // the type error handled below.
        return j.value(key, fallback);
    } catch (const Json::type_error&) {
        // The type error came from j itself not being an object, so there is no field to name. It
        // goes on to run(), which reports it against the current entry.
        if (!j.is_object() || !j.contains(key))
            throw;
        // Long values are cut so that one big list or object does not flood the message: 57 bytes
        // and three dots make 60.
        std::string shown = j[key].dump();
        if (shown.size() > 60)
            shown = shown.substr(0, 57) + "...";
        throw WrongKind(std::string("\"") + key + "\" must be " + kindName<T>() + ", not " + shown);
    }
}

// Takes the calls with a literal fallback such as "". Without this overload T would be deduced as
// a char array, which a function cannot return.
std::string field(const Json& j, const char* key, const char* fallback)
{
    return field(j, key, std::string(fallback));
}

// A text an entry is told by (its kind, its name) when it is one, else `fallback`: a value of another kind is refused
// where it is checked, against the entry it belongs to.
std::string textOr(const Json& j, const char* key, const std::string& fallback)
{
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

// Used to build entry labels before the name has been checked, so it must not throw. A missing
// name shows as "" in the label, and text() refuses it afterwards where a name is required.
std::string nameOf(const Json& j)
{
    return textOr(j, "name", "");
}

// Reads a field that must be present with the right kind.
int integer(const Json& j, const char* key, const std::string& file, const std::string& entry)
{
    // contains() is false for a value that is not an object, so a list entry that is a bare number
    // or text is also refused here rather than indexed.
    if (!j.contains(key) || !j[key].is_number_integer())
        throw ContentError(file, entry, std::string("\"") + key + "\" must be a whole number");
    // Kept apart from the kind test so that a whole number such as 4294967296 is told as out of
    // range, not as the wrong kind. After this call the caller may read the same key with
    // get<int>() freely.
    if (!int32Of(j[key]))
        throw ContentError(file, entry,
                           std::string("\"") + key + "\" must be " + kInt32Range + ", not " + j[key].dump());
    return j[key].get<int>();
}

// Returns a copy. Some callers drop the result and call it for the check alone, so that later code
// can read the key without testing it again.
std::string text(const Json& j, const char* key, const std::string& file, const std::string& entry)
{
    if (!j.contains(key) || !j[key].is_string())
        throw ContentError(file, entry, std::string("\"") + key + "\" must be a text");
    return j[key].get<std::string>();
}

// A missing list counts as empty, while null or any other kind is refused. The result is a
// reference into the sources or to the shared empty list, so callers can loop over it and keep the
// addresses of its elements.
const Json& array(const Json& j, const char* key, const std::string& file, const std::string& entry)
{
    // Static, because the reference returned for a missing list has to outlive the call.
    static const Json empty = Json::array();
    if (!j.contains(key))
        return empty;
    if (!j[key].is_array())
        throw ContentError(file, entry, std::string("\"") + key + "\" must be a list");
    return j[key];
}

// The list a whole source file is about ("resources", "behaviors"): a file of another shape holds none, and would
// otherwise be taken for an empty list, so that the first entry looked up in it is blamed instead.
const Json& listOfFile(const Json& j, const char* key, const std::string& file)
{
    if (!j.is_object() || !j.contains(key) || !j[key].is_array())
        throw ContentError(file, "", std::string("the file must be an object whose \"") + key + "\" lists its entries");
    return j[key];
}

} // namespace

// Builds the name by which errors tell a resource, for example ZrbSprite 12 "Hero". It runs before
// any check of the entry, so it tests each part and leaves out what is missing or of the wrong
// kind; an entry with none of them is just "entry".
std::string ContentChecker::label(const Json& r)
{
    std::string out = textOr(r, "_type", "entry");
    if (r.contains("id") && r["id"].is_number_integer())
        out += " " + r["id"].dump(); // as written, whether or not it fits
    if (r.contains("name") && r["name"].is_string())
        out += " \"" + r["name"].get<std::string>() + "\"";
    return out;
}

namespace {

// The turn made at b when going from a through b to c: positive one way, negative the other, 0
// when the three lie on a line. For (0,0), (1,0), (1,1) it is 1 * 1 - 0 * 0 = 1.
double cross(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

// A polygon shape: at least three points, convex (either winding), no repeated point.
void checkPolygon(const Json& points, const std::string& file, const std::string& entry)
{
    if (!points.is_array() || points.size() < 3)
        throw ContentError(file, entry, "a polygon needs at least 3 points");
    // The direction of the first real turn, 1 or -1, which every later turn must share. It stays 0
    // until one is found.
    int sign = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        // The indices wrap, so the corners at the closing edge are tested too: with 4 points, i =
        // 3 looks at points 3, 0 and 1. A coordinate left out reads as 0.
        const Json &a = points[i], &b = points[(i + 1) % n], &c = points[(i + 2) % n];
        const double z = cross(field(a, "x", 0.0), field(a, "y", 0.0), field(b, "x", 0.0), field(b, "y", 0.0),
                               field(c, "x", 0.0), field(c, "y", 0.0));
        // Points on a straight edge turn neither way, so they neither set the direction nor
        // contradict it. The margin absorbs rounding in the products.
        if (std::fabs(z) < 1e-9)
            continue;
        const int s = z > 0 ? 1 : -1;
        // The point named is b, the middle one of the three, where the turn goes the wrong way.
        if (sign != 0 && s != sign)
            throw ContentError(file, entry, "the polygon is not convex (point " + std::to_string((i + 1) % n) + ")");
        sign = s;
    }
    // Not one corner turned, so all the points lie on a line.
    if (sign == 0)
        throw ContentError(file, entry, "the polygon has no area");
}

// Does one check and is then spent: the sets and maps fill up as the passes go and are not reset,
// apart from interactive_. Checking again needs a new object, or every ID would seem to be used
// twice.
class Checker {
public:
    explicit Checker(const ContentSources& s) : s_(s) {}

    // The order of the passes is fixed by what they look up. Resources need the atlases, groups,
    // shapes and formats of the game data and the behaviours they attach; scenes need the
    // resources; the configuration needs the scene IDs. A pass moved forward would refuse valid
    // IDs as unknown.
    void run()
    {
        // A value of the wrong JSON kind met deep inside a check is reported against the entry being checked.
        try {
            where(s_.gameFile, "");
            checkGame();
            where(s_.behaviorsFile, "");
            checkBehaviors();
            where(s_.resourcesFile, "");
            checkResources();
            where(s_.scenesFile, "");
            checkScenes();
            where(s_.configFile, "");
            checkConfig();
        } catch (const WrongKind& e) {
            // A WrongKind knows the field but not its place, so the file and entry last given to
            // where() are added. A ContentError thrown by a check already has both and passes
            // through untouched.
            throw ContentError(file_, entry_, e.what());
        } catch (const Json::exception& e) {
            throw ContentError(file_, entry_, std::string("a value has the wrong kind (") + e.what() + ")");
        }
    }

private:
    // True for -2, for 0 to 3 and for the IDs the game declares, so -1 is no group. The answer is
    // complete only once checkGame has read "groups".
    bool groupExists(int id) const { return kFixedGroups.count(id) || groups_.count(id); }

    // An optional "groupID" must name a group, or be left out or kInheritGroup: the owner's own group.
    void checkGroupOf(const Json& j, const std::string& f, const std::string& e) const
    {
        const int group = field(j, "groupID", kInheritGroup);
        if (group != kInheritGroup && !groupExists(group))
            throw ContentError(f, e, "groupID " + std::to_string(group) + " is no group");
    }

    // Fills atlases_, groups_, shapes_ and formats_ for the later passes. The groups are read
    // before "cgroups", whose pairs may name a group of the game as well as one of the engine's.
    void checkGame()
    {
        const std::string& f = s_.gameFile;
        const Json& g = s_.game;
        if (!g.is_object())
            throw ContentError(f, "", "the game data must be an object");
        for (const Json& a : array(g, "atlases", f, "")) {
            // integer() has checked "id" by the time the label exists, which is why the next line
            // can read it directly. The loops below rely on the same order.
            const std::string e = "atlas " + std::to_string(integer(a, "id", f, "atlas"));
            if (!atlases_.insert(a["id"].get<int>()).second)
                throw ContentError(f, e, "the ID is used twice");
            // Just the form is checked here. Whether the listed IDs are resources can't be told
            // yet, so checkResources comes back to them at its end.
            if (a.contains("members") && !(a["members"].is_string() && a["members"] == "*") && !a["members"].is_array())
                throw ContentError(f, e, "\"members\" must be a list of resource IDs or \"*\"");
        }
        if (!atlases_.count(0))
            throw ContentError(f, "atlases", "atlas 0 must exist: the default font loads with it");
        // Seeded with the engine's names, so a game group called "Players" is refused as a second
        // use of that name.
        std::set<std::string> names;
        for (const auto& [id, name] : kFixedGroups)
            names.insert(name);
        for (const Json& gr : array(g, "groups", f, "")) {
            const int id = integer(gr, "id", f, "group");
            const std::string e = "group " + std::to_string(id);
            // This also refuses negative IDs, so a declared group can never coincide with an entry
            // of kFixedGroups.
            if (id < 4)
                throw ContentError(f, e, "game groups start at 4: -2 and 0-3 are the engine's own");
            if (!groups_.insert(id).second)
                throw ContentError(f, e, "the ID is used twice");
            if (!names.insert(text(gr, "name", f, e)).second)
                throw ContentError(f, e, "the name \"" + gr["name"].get<std::string>() + "\" is used twice");
        }
        // These pairs have no ID of their own, so an error tells them by their place in the list,
        // counted from 0.
        int i = 0;
        for (const Json& p : array(g, "cgroups", f, "")) {
            const std::string e = "cgroups[" + std::to_string(i++) + "]";
            for (const char* k : {"group1", "group2"})
                if (!groupExists(integer(p, k, f, e)))
                    throw ContentError(f, e, std::string(k) + " " + std::to_string(p[k].get<int>()) + " is no group");
        }
        for (const Json& sh : array(g, "shapes", f, "")) {
            const std::string e = "shape " + std::to_string(integer(sh, "id", f, "shape"));
            if (!shapes_.insert(sh["id"].get<int>()).second)
                throw ContentError(f, e, "the ID is used twice");
            // A shape without "points" arrives as an empty list and is refused for having fewer
            // than 3 points.
            checkPolygon(array(sh, "points", f, e), f, e);
        }
        for (const Json& fmt : array(g, "autotileFormats", f, "")) {
            const std::string e = "autotile format " + std::to_string(integer(fmt, "id", f, "autotile format"));
            formats_.insert(fmt["id"].get<int>());
            // A mask of eight neighbours has 2^8 = 256 values, so a shorter list would leave some
            // without a flag. A missing list has size 0 and fails too.
            if (array(fmt, "flags", f, e).size() != 256)
                throw ContentError(f, e, "\"flags\" must hold 256 entries, one per neighbour mask");
        }
        // Local to this pass, since no later check looks a game attribute up by its key.
        std::set<std::string> keys;
        for (const Json& a : array(g, "gameAttributes", f, "")) {
            const std::string key = text(a, "key", f, "game attribute");
            if (!keys.insert(key).second)
                throw ContentError(f, "game attribute \"" + key + "\"", "the name is used twice");
        }
    }

    // Checks the behaviours and indexes them by ID. Their default values wait until the end of
    // checkResources, because a default may name a resource and none is known yet.
    void checkBehaviors()
    {
        const std::string& f = s_.behaviorsFile;
        std::set<std::string> names;
        for (const Json& b : listOfFile(s_.behaviors, "behaviors", f)) {
            const int id = integer(b, "id", f, "behaviour");
            const std::string e = "behaviour " + std::to_string(id) + " \"" + nameOf(b) + "\"";
            where(f, e);
            // Keeps the address of the entry inside the sources, not a copy. The index is complete
            // before anything is attached, so behaviours may be listed in any order.
            if (!behaviors_.emplace(id, &b).second)
                throw ContentError(f, e, "the ID is used twice");
            if (!names.insert(text(b, "name", f, e)).second)
                throw ContentError(f, e, "the name is used twice");
            // rfind with position 0 can match at the start alone, which makes this a test for the
            // prefix: "my.scripts.Jump" is refused.
            if (text(b, "classname", f, e).rfind("scripts.", 0) != 0)
                throw ContentError(f, e, "the class name must be a registered \"scripts.\" class");
            const std::string type = text(b, "type", f, e);
            if (type != "actor" && type != "scene")
                throw ContentError(f, e, "\"type\" must be \"actor\" or \"scene\"");
            // Made anew for each behaviour, so two behaviours may both have an attribute 0 or an
            // attribute with the same name.
            std::set<int> ids;
            std::set<std::string> attrNames;
            for (const Json& a : array(b, "attributes", f, e)) {
                const std::string ae = e + " attribute \"" + nameOf(a) + "\"";
                if (!ids.insert(integer(a, "id", f, ae)).second || !attrNames.insert(text(a, "name", f, ae)).second)
                    throw ContentError(f, ae, "the ID or the name is used twice");
                if (!kAttributeTypes.count(text(a, "type", f, ae)))
                    throw ContentError(f, ae, "unknown attribute type \"" + a["type"].get<std::string>() + "\"");
            }
        }
    }

    // Gives null for an unknown ID, which both callers test before they read the behaviour.
    const Json* behavior(int id) const
    {
        const auto it = behaviors_.find(id);
        return it == behaviors_.end() ? nullptr : it->second;
    }

    // Behaviour attachments of an actor type or a scene: each must exist, be of the kind, and set only its attributes.
    void checkSnippets(const Json& list, const std::string& kind, const std::string& f, const std::string& e)
    {
        for (const Json& sn : list) {
            const int id = integer(sn, "id", f, e + " behaviour");
            const Json* b = behavior(id);
            const std::string se = e + " behaviour " + std::to_string(id);
            if (!b)
                throw ContentError(f, se, "no behaviour has this ID");
            if ((*b)["type"] != kind)
                throw ContentError(f, se,
                                   "\"" + (*b)["name"].get<std::string>() + "\" is not a" +
                                       (kind == "actor" ? "n actor" : " scene") + " behaviour");
            for (const Json& p : array(sn, "properties", f, se)) {
                const int aid = integer(p, "id", f, se);
                bool found = false;
                // The loop doesn't stop at a match, but attribute IDs are unique within a
                // behaviour, so at most one fits.
                for (const Json& a : array(*b, "attributes", s_.behaviorsFile, ""))
                    if (a["id"] == aid) {
                        found = true;
                        // The property must repeat the attribute's type, with one exception:
                        // "float" is accepted for a "number" attribute. The reverse, "number" for
                        // a "float", is refused, and so is a property without a type.
                        if (field(p, "type", "") != a["type"].get<std::string>() &&
                            !(a["type"] == "number" && field(p, "type", "") == "float"))
                            throw ContentError(f, se + " attribute " + std::to_string(aid),
                                               "type \"" + field(p, "type", "") + "\" differs from \"" +
                                                   a["type"].get<std::string>() + "\"");
                        // A property without "value" is passed on as null, which checkValue
                        // accepts as unset.
                        checkValue(a, p.value("value", Json()), f, se + " attribute " + std::to_string(aid));
                    }
                if (!found)
                    throw ContentError(f, se, "the behaviour has no attribute " + std::to_string(aid));
            }
        }
    }

    // A value given to behaviour attribute `a`: the behaviour takes a number, a flag or a text as it stands, and
    // looks a resource up by its ID, so a value of another kind, or an ID that names no such resource, reaches it
    // as a wrong value or as nothing. Null leaves the attribute unset.
    void checkValue(const Json& a, const Json& value, const std::string& f, const std::string& e) const
    {
        if (value.is_null())
            return;
        const std::string type = a["type"];
        const std::string name = "\"" + nameOf(a) + "\" (" + type + ")";
        // Always throws. The code after each call counts on that, above all the use of *id further
        // down, which needs id to be set.
        auto refuse = [&](const std::string& needs) {
            throw ContentError(f, e, "the value " + value.dump() + " is not " + needs + ", as " + name + " needs");
        };
        if ((type == "int" || type == "color") && !value.is_number_integer())
            refuse("a whole number");
        // A second test, so that a whole number that is merely too large gets a message with the
        // range. It also covers colours, which are held to the same signed 32 bits.
        if ((type == "int" || type == "color") && !int32Of(value))
            refuse(kInt32Range);
        // Whole numbers count as numbers here, so a "float" attribute may be given 3 as well as
        // 3.5.
        if ((type == "float" || type == "number") && !value.is_number())
            refuse("a number");
        // The numbers 0 and 1 do not stand in for false and true.
        if ((type == "bool" || type == "boolean") && !value.is_boolean())
            refuse("true or false");
        if (type == "text" && !value.is_string())
            refuse("a text");
        // An empty text is accepted in place of a list or a map; any other text is refused for
        // them.
        const bool blank = value.is_string() && value.get<std::string>().empty();
        if (type == "list" && !value.is_array() && !blank)
            refuse("a list");
        if (type == "map" && !value.is_object() && !blank)
            refuse("a map");
        // The attribute types whose value is a resource ID, with the kind that resource must be. A
        // type not in this table is finished once the tests above have passed.
        static const std::map<std::string, std::string> kResourceKinds = {
            {"sound", "ZrbMusic"}, {"font", "ZrbFont"}, {"actortype", "ZrbActorType"}};
        const auto kind = kResourceKinds.find(type);
        if (kind == kResourceKinds.end())
            return;
        // The game reads a text as its leading whole number, keeping the low 32 bits of a longer one: such a text
        // would name a resource the maker never wrote.
        std::optional<int32_t> id;
        // A number past 32 bits, a text whose number does not fit and a value of another kind,
        // such as true, all leave id empty and are refused together below.
        if (value.is_number_integer())
            id = int32Of(value);
        else if (value.is_string()) {
            bool fits = true;
            id = kestrum::rt::Dynamic::parseInt(value.get<std::string>(), &fits);
            if (!fits)
                id.reset();
        }
        if (!id)
            refuse("a resource ID");
        const auto r = resources_.find(*id);
        // -1 passes without a lookup. Any other ID must exist and be of the right kind: a "sound"
        // of 12 is refused when resource 12 is a ZrbSprite.
        if (*id != -1 && (r == resources_.end() || (*r->second)["_type"] != kind->second))
            throw ContentError(f, e, value.dump() + " is no " + kind->second + ", as " + name + " needs");
    }

    // A missing or negative eventSnippetID means the owner has no event sheet. Otherwise the ID
    // must name a behaviour that is of the owner's kind and has "attachedEvent" set to true; a
    // behaviour without that field is no event sheet.
    void checkEventSheet(const Json& owner, const std::string& kind, const std::string& f, const std::string& e)
    {
        const int id = field(owner, "eventSnippetID", -1);
        if (id < 0)
            return;
        const Json* b = behavior(id);
        if (!b || (*b)["type"] != kind || !b->value("attachedEvent", false))
            throw ContentError(f, e, "eventSnippetID " + std::to_string(id) + " is no " + kind + " event sheet");
    }

    // Sprites and regions share this check, and `region` picks the second form allowed beside the
    // circle: ZrbPolyRegion for regions, ZrbPolygon for the shapes of an animation.
    void checkShape(const Json& shape, bool region, const std::string& f, const std::string& e)
    {
        if (!shape.is_object())
            throw ContentError(f, e, "\"shape\" must be an object that names its \"_type\"");
        const std::string kind = field(shape, "_type", "");
        if (kind == "ZrbCircle") {
            // A missing radius reads as 0.0 and so is refused with the same message. The width and
            // height of a region work the same way below.
            if (!(field(shape, "radius", 0.0) > 0))
                throw ContentError(f, e, "the circle's radius must be above 0");
        } else if (kind == "ZrbPolygon" && !region) {
            checkPolygon(shape.value("points", Json::array()), f, e);
        } else if (kind == "ZrbPolyRegion" && region) {
            if (field(shape, "width", 0) <= 0 || field(shape, "height", 0) <= 0)
                throw ContentError(f, e, "the region's width and height must be above 0");
        } else {
            throw ContentError(f, e,
                               "the shape must be a ZrbCircle or a " +
                                   std::string(region ? "ZrbPolyRegion" : "ZrbPolygon") + ", not \"" + kind + "\"");
        }
    }

    // Checks the animations one by one: the grid first, then the sheet size that is divided by it,
    // then the durations and the shapes. The default animation comes last, when all the IDs are
    // known.
    void checkSprite(const Json& r, const std::string& f, const std::string& e)
    {
        std::set<int> ids;
        std::set<std::string> names;
        for (const Json& a : array(r, "animations", f, e)) {
            const std::string ae = e + " animation \"" + nameOf(a) + "\"";
            if (!ids.insert(integer(a, "id", f, ae)).second || !names.insert(text(a, "name", f, ae)).second)
                throw ContentError(f, ae, "the ID or the name is used twice in the sprite");
            if (a["name"] == "recyclingDefault")
                throw ContentError(f, ae, "\"recyclingDefault\" is the engine's own animation name");
            const int across = integer(a, "across", f, ae), down = integer(a, "down", f, ae);
            const int frames = integer(a, "numFrames", f, ae);
            // The product is taken in 64 bits because a grid of 65536 x 65536 would overflow an
            // int. The last row needn't be full: 7 frames in a 4 x 2 grid pass.
            if (across <= 0 || down <= 0 || frames <= 0 || frames > int64_t{across} * down)
                throw ContentError(f, ae, "the grid must be at least 1x1 and hold every frame");
            const int width = integer(a, "width", f, ae), height = integer(a, "height", f, ae);
            if (width <= 0 || height <= 0)
                throw ContentError(f, ae,
                                   "the sheet size " + std::to_string(width) + " x " + std::to_string(height) +
                                       " must be above 0 on both sides");
            // across and down are above 0 by now, so the remainders are defined. A sheet 128 wide
            // with 4 frames across gives frames of 32; one 130 wide leaves 2 over and is refused.
            if (width % across || height % down)
                throw ContentError(f, ae, "the sheet size is not a whole number of frames");
            const Json& durations = array(a, "durations", f, ae);
            // frames is at least 1 here, so an animation without "durations" is refused as well.
            if (static_cast<int>(durations.size()) != frames)
                throw ContentError(f, ae, "one duration per frame is needed");
            // 10 and 250 pass, while 0, 15 and 20.0 are refused. int32Of is tested first, so the
            // two reads after it have a value.
            for (const Json& d : durations)
                if (!int32Of(d) || *int32Of(d) < 10 || *int32Of(d) % 10)
                    throw ContentError(f, ae, "durations are whole multiples of 10 ms");
            std::set<int> shapeIds;
            for (const Json& sh : array(a, "shapes", f, ae)) {
                const std::string she = ae + " shape " + std::to_string(integer(sh, "id", f, ae));
                if (!shapeIds.insert(sh["id"].get<int>()).second)
                    throw ContentError(f, she, "the ID is used twice");
                if (!sh.contains("shape"))
                    throw ContentError(f, she, "the shape is missing");
                checkShape(sh["shape"], false, f, she);
                // The group is optional for a shape, unlike for the actor type that uses the
                // sprite.
                checkGroupOf(sh, f, she);
            }
        }
        // A sprite without animations leaves ids empty and so fails here whatever its default is.
        if (!ids.count(integer(r, "defaultAnimation", f, e)))
            throw ContentError(f, e,
                               "defaultAnimation " + std::to_string(r["defaultAnimation"].get<int>()) +
                                   " is not one of its animations");
    }

    // Goes over the list twice: the first loop indexes every resource and the second follows the
    // references between them. An actor type may therefore be listed before its sprite. The
    // behaviour defaults and atlas members left open by the earlier passes are settled at the end.
    void checkResources()
    {
        const std::string& f = s_.resourcesFile;
        const Json& list = listOfFile(s_.resources, "resources", f);
        for (const Json& r : list) {
            // The label is noted before the first field is read, since a "_type" of the wrong kind
            // throws an error that has no entry of its own.
            const std::string e = ContentChecker::label(r);
            where(f, e);
            const std::string type = field(r, "_type", "");
            if (!kResourceTypes.count(type))
                throw ContentError(f, e, "unknown resource kind \"" + type + "\"");
            const int id = integer(r, "id", f, e);
            // Called for its check alone.
            text(r, "name", f, e);
            // All kinds of resource share one range of IDs, so a font and a sprite can't both be
            // 7.
            if (!resources_.emplace(id, &r).second)
                throw ContentError(f, e, "the ID is already used by another resource");
            if (!atlases_.count(integer(r, "atlasID", f, e)))
                throw ContentError(f, e, "atlasID " + std::to_string(r["atlasID"].get<int>()) + " is no atlas");
        }
        for (const Json& r : list) {
            const std::string e = ContentChecker::label(r);
            where(f, e);
            const std::string type = r["_type"];
            if (type == "ZrbSprite") {
                checkSprite(r, f, e);
            } else if (type == "ZrbActorType") {
                const auto sprite = resources_.find(integer(r, "sprite", f, e));
                if (sprite == resources_.end() || (*sprite->second)["_type"] != "ZrbSprite")
                    throw ContentError(f, e, "sprite " + std::to_string(r["sprite"].get<int>()) + " is no sprite");
                // Required here, and kInheritGroup is not accepted: this is the group that
                // instances and shapes fall back on when they name none.
                if (!groupExists(integer(r, "groupID", f, e)))
                    throw ContentError(f, e, "groupID " + std::to_string(r["groupID"].get<int>()) + " is no group");
                const int mode = field(r, "physicsMode", 0);
                if (mode < 0 || mode > 2)
                    throw ContentError(f, e, "physicsMode must be 0, 1 or 2");
                checkEventSheet(r, "actor", f, e);
                checkSnippets(array(r, "snippets", f, e), "actor", f, e);
            } else if (type == "ZrbTileset") {
                // A scene's tile file keeps each cell's tileset ID in 16 bits: a larger one would name another.
                if (r["id"].get<int>() < 0 || r["id"].get<int>() > INT16_MAX)
                    throw ContentError(f, e,
                                       "a tileset's ID must be 0 to " + std::to_string(INT16_MAX) +
                                           ": the tile files keep it in 16 bits");
                // Taken in 64 bits so that large factors can't overflow.
                const int64_t cells = int64_t{integer(r, "across", f, e)} * integer(r, "down", f, e);
                int i = 0;
                for (const Json& t : array(r, "tiles", f, e)) {
                    const std::string te = e + " tile " + std::to_string(i);
                    // Each tile's ID must equal its place in the list. That lets checkScene test a
                    // tile by comparing it with the number of tiles instead of searching for it.
                    if (integer(t, "id", f, te) != i++)
                        throw ContentError(f, te, "tile IDs must count up from 0 without gaps");
                    // -1, or the field left out, means that the tile has no collision shape or no
                    // autotile format.
                    const int collision = field(t, "collision", -1), autotile = field(t, "autotile", -1);
                    if (collision != -1 && !shapes_.count(collision))
                        throw ContentError(f, te, "collision " + std::to_string(collision) + " is no collision shape");
                    if (autotile != -1 && !formats_.count(autotile))
                        throw ContentError(f, te, "autotile " + std::to_string(autotile) + " is no autotile format");
                    // "frames" is a cell index counted from 0: a sheet of 8 x 4 has 32 cells and
                    // allows 0 to 31. Left out, it is cell 0.
                    if (field(t, "frames", 0) < 0 || field(t, "frames", 0) >= cells)
                        throw ContentError(f, te, "frames names a cell outside the sheet");
                }
            } else if (type == "ZrbMusic") {
                if (field(r, "type", "ogg") != "ogg")
                    throw ContentError(f, e, "sounds are Ogg Vorbis: \"type\" must be \"ogg\"");
            }
        }
        // The behaviours' own defaults, now that the resources they may name are known.
        for (const auto& [id, b] : behaviors_) {
            const std::string e = "behaviour " + std::to_string(id) + " \"" + (*b)["name"].get<std::string>() + "\"";
            for (const Json& a : array(*b, "attributes", s_.behaviorsFile, e))
                checkValue(a, a.value("defaultValue", Json()), s_.behaviorsFile,
                           e + " attribute \"" + a["name"].get<std::string>() + "\"");
        }
        // Completes the check begun in checkGame. Atlases with "*" or without "members" have no
        // list to look through.
        for (const Json& a : array(s_.game, "atlases", s_.gameFile, ""))
            if (a.contains("members") && a["members"].is_array())
                for (const Json& m : a["members"])
                    if (!int32Of(m) || !resources_.count(*int32Of(m)))
                        throw ContentError(s_.gameFile, "atlas " + std::to_string(a["id"].get<int>()),
                                           "member " + m.dump() + " is no resource");
    }

    // The parts are read in the order they depend on each other: sizes, layers, actors, then
    // joints and tiles. Actors and tiles look up the layers, and joints look up the actors.
    // interactive_ must be empty on entry.
    void checkScene(int sceneId, const Json& sc, const std::string& f)
    {
        const std::string e0 = "scene " + std::to_string(sceneId);
        where(f, e0);
        // All four must be above 0 before the divisions below.
        for (const char* k : {"width", "height", "tileWidth", "tileHeight"})
            if (integer(sc, k, f, e0) <= 0)
                throw ContentError(f, e0, std::string(k) + " must be above 0");
        // The game holds a cell for every tile of the grid in each layer record and each tile layer, and refuses a
        // scene past kMaxTileCells of them: such a scene is refused here, before gigabytes are spent writing it.
        const int64_t cols = std::max(1, sc["width"].get<int>() / sc["tileWidth"].get<int>());
        // A part of a tile is dropped, and a scene smaller than one tile still counts as one. A
        // scene of 640 x 480 with tiles of 32 gives 20 x 15.
        const int64_t rows = std::max(1, sc["height"].get<int>() / sc["tileHeight"].get<int>());
        // The number of named tile layers, which come on top of the entries of "layers". With 2
        // layers and 1 tile layer, a grid of 20 x 15 needs 20 * 15 * 3 = 900 cells.
        const int64_t tileLayers = sc.contains("tiles") && sc["tiles"].is_object() ? sc["tiles"].size() : 0;
        const int64_t layerCount = std::max<int64_t>(1, array(sc, "layers", f, e0).size() + tileLayers);
        // Computed as a double because three large factors could overflow even 64 bits. Rounding
        // does no harm, since values near the limit are held exactly.
        if (static_cast<double>(cols) * rows * layerCount > kMaxTileCells)
            throw ContentError(f, e0,
                               "the grid of " + std::to_string(cols) + " x " + std::to_string(rows) + " tiles in " +
                                   std::to_string(layerCount) + " layers is more than the " +
                                   std::to_string(kMaxTileCells) + " tile cells a scene may hold");
        checkEventSheet(sc, "scene", f, e0);
        checkSnippets(array(sc, "snippets", f, e0), "scene", f, e0);
        // Tile layers name their layer by text, so the IDs are kept by name for the check at the
        // end.
        std::map<std::string, int> layerIds;
        std::set<int> ids, orders;
        int layers = 0;
        for (const Json& l : array(sc, "layers", f, e0)) {
            const std::string kind = field(l, "_type", "");
            // Colour and gradient backgrounds are passed over: they need no ID or order, don't
            // count as layers, and no actor or tile layer can name them.
            if (kind == "ZrbColorBackground" || kind == "ZrbGradientBackground")
                continue;
            const std::string e = "layer " + std::to_string(integer(l, "id", f, "layer")) + " \"" + nameOf(l) + "\"";
            where(f, e);
            if (kind != "ZrbInteractiveLayer" && kind != "ZrbImageBackground")
                throw ContentError(f, e, "unknown layer kind \"" + kind + "\"");
            // Counts the layers that take part in the ordering, for the test after the loop.
            ++layers;
            if (!ids.insert(l["id"].get<int>()).second)
                throw ContentError(f, e, "the layer ID is used twice");
            if (!layerIds.emplace(text(l, "name", f, e), l["id"].get<int>()).second)
                throw ContentError(f, e, "the layer name is used twice");
            if (!orders.insert(integer(l, "order", f, e)).second)
                throw ContentError(f, e, "order " + std::to_string(l["order"].get<int>()) + " is used twice");
            if (!kBlendModes.count(field(l, "blendmode", "normal")))
                throw ContentError(f, e, "unknown blend mode \"" + field(l, "blendmode", "") + "\"");
            if (kind == "ZrbImageBackground") {
                const auto bg = resources_.find(integer(l, "resourceID", f, e));
                if (bg == resources_.end() || (*bg->second)["_type"] != "ZrbBackground")
                    throw ContentError(
                        f, e, "resourceID " + std::to_string(l["resourceID"].get<int>()) + " is no background");
            } else {
                // Noted so that actors and tiles can be kept off image backgrounds.
                interactive_.insert(l["id"].get<int>());
            }
        }
        // The orders are already known to be distinct, so finding every number from 0 to layers -
        // 1 proves that there are no others. Orders 0, 1 and 3 fail because 2 is missing.
        for (int o = 0; o < layers; ++o)
            if (!orders.count(o))
                throw ContentError(f, e0,
                                   "layer orders must be 0.." + std::to_string(layers - 1) +
                                       " without gaps: " + std::to_string(o) + " is missing");
        // A scene without layers of its own gets the engine's interactive layer 0 ("default") when it loads.
        if (layers == 0) {
            ids.insert(0);
            interactive_.insert(0);
        }
        // aids finds repeated IDs, while instances holds every ID a joint may name.
        std::set<int> aids, instances;
        for (const Json& in : array(sc, "actorInstances", f, e0)) {
            const int aid = integer(in, "aid", f, "actor instance");
            const std::string e = "actor instance " + std::to_string(aid);
            where(f, e);
            // -1 has to stay free because a joint uses it for having no second actor. 100000000 is
            // exempt from the uniqueness test and may be given to several instances.
            if (aid == -1 || (aid != 100000000 && !aids.insert(aid).second))
                throw ContentError(f, e, "aid must be unique and not -1");
            instances.insert(aid);
            const auto t = resources_.find(integer(in, "id", f, e));
            if (t == resources_.end() || (*t->second)["_type"] != "ZrbActorType")
                throw ContentError(f, e, "id " + std::to_string(in["id"].get<int>()) + " is no actor type");
            // Tested before the interactive layers, so that a layer that doesn't exist and one
            // that can't hold actors get different messages.
            if (!ids.count(integer(in, "z", f, e)))
                throw ContentError(f, e, "z " + std::to_string(in["z"].get<int>()) + " is no layer of the scene");
            // The game puts actors on interactive layers only: one placed on a picture is left on no layer.
            if (!interactive_.count(in["z"].get<int>()))
                throw ContentError(f, e,
                                   "z " + std::to_string(in["z"].get<int>()) +
                                       " is an image background; actors stand on interactive layers");
            // An instance may leave its group out and keep that of its type.
            checkGroupOf(in, f, e);
            // A customised instance's behaviours stand in for its type's: one the game does not know is left out, and
            // so is a value set on an attribute the behaviour does not have.
            checkSnippets(array(in, "snippets", f, e), "actor", f, e);
        }
        // The game keeps a scene's regions, its terrain regions and its joints by ID: of two with one ID, one is lost.
        for (const char* listName : {"regions", "terrainRegions"}) {
            // Made anew for each of the two lists, so a region and a terrain region may share an
            // ID.
            std::set<int> regionIds;
            for (const Json& rg : array(sc, listName, f, e0)) {
                // The label is built before the ID is checked, so it shows -1 when there is no
                // number to show.
                const std::string e = std::string(listName) + " " +
                                      (rg.contains("id") && rg["id"].is_number() ? rg["id"].dump() : "-1") + " \"" +
                                      nameOf(rg) + "\"";
                where(f, e);
                if (!regionIds.insert(integer(rg, "id", f, e)).second)
                    throw ContentError(f, e, "the ID is used twice");
                if (!rg.contains("shape"))
                    throw ContentError(f, e, "the shape is missing");
                checkShape(rg["shape"], true, f, e);
                // A terrain region that names no group gets 1, the engine's "Terrain".
                // kInheritGroup is refused here, as there is no owner to take a group from.
                if (std::string(listName) == "terrainRegions" && !groupExists(field(rg, "groupID", 1)))
                    throw ContentError(f, e, "groupID " + std::to_string(field(rg, "groupID", 1)) + " is no group");
            }
        }
        std::set<int> jointIds;
        for (const Json& jt : array(sc, "joints", f, e0)) {
            const std::string kind = field(jt, "_type", "");
            const std::string e = "joint " + std::to_string(integer(jt, "id", f, "joint")) + " \"" + nameOf(jt) + "\"";
            where(f, e);
            if (kind != "ZrbStickJoint" && kind != "ZrbHingeJoint" && kind != "ZrbSlidingJoint")
                throw ContentError(f, e, "unknown joint kind \"" + kind + "\"");
            if (!jointIds.insert(jt["id"].get<int>()).second)
                throw ContentError(f, e, "the ID is used twice");
            // A hinge or a slide whose second actor is -1 holds on to the scene itself; a stick needs two actors.
            for (const char* k : {"actor1", "actor2"}) {
                // A missing actor reads as 0 and is accepted just when the scene has an instance
                // 0.
                const int actor = field(jt, k, 0);
                // The exception covers "actor2" alone. An "actor1" of -1 goes on to the lookup and
                // fails, because no instance can have that ID.
                if (actor == -1 && std::string(k) == "actor2" && kind != "ZrbStickJoint")
                    continue;
                if (!instances.count(actor))
                    throw ContentError(
                        f, e, std::string(k) + " " + std::to_string(actor) + " is no actor instance of the scene");
            }
        }
        for (const Json& a : array(sc, "atlasMembers", f, e0))
            if (!int32Of(a) || !atlases_.count(*int32Of(a)))
                throw ContentError(f, e0, "atlasMembers: " + a.dump() + " is no atlas");
        if (sc.contains("tiles")) {
            const int cols = sc["width"].get<int>() / sc["tileWidth"].get<int>();
            const int rows = sc["height"].get<int>() / sc["tileHeight"].get<int>();
            for (const auto& [name, layer] : sc["tiles"].items()) {
                const std::string e = "tiles \"" + name + "\"";
                where(f, e);
                const auto id = layerIds.find(name);
                // A name may belong to an image background, so finding it isn't enough: the layer
                // must also be interactive.
                if (id == layerIds.end() || !interactive_.count(id->second))
                    throw ContentError(f, e, "no interactive layer has this name");
                const auto ts = resources_.find(integer(layer, "tileset", f, e));
                if (ts == resources_.end() || (*ts->second)["_type"] != "ZrbTileset")
                    throw ContentError(f, e,
                                       "tileset " + std::to_string(layer["tileset"].get<int>()) + " is no tileset");
                // Tile IDs run from 0 without gaps, so this count is also the first ID that is out
                // of range.
                const int count = static_cast<int>((*ts->second).value("tiles", Json::array()).size());
                // Kept in a variable because value() returns a copy, and the loop over items()
                // needs that copy to stay alive.
                const Json rowsJson = layer.value("rows", Json::object());
                for (const auto& [rowText, cells] : rowsJson.items()) {
                    const int row = std::atoi(rowText.c_str());
                    // Turning the number back into text catches keys that atoi reads too kindly:
                    // "07" and "7x" both give 7, whose text is "7", so they are refused.
                    if (row < 0 || row >= rows || std::to_string(row) != rowText)
                        throw ContentError(
                            f, e, "row " + rowText + " is outside the scene's " + std::to_string(rows) + " rows");
                    // A row that isn't a text throws a JSON error here, which run() reports
                    // against this tile layer.
                    const std::string line = cells.get<std::string>();
                    // A row may be shorter than the scene is wide; just a longer one is refused.
                    if (static_cast<int>(line.size()) > cols)
                        throw ContentError(f, e,
                                           "row " + rowText + " has more than " + std::to_string(cols) + " cells");
                    for (char c : line) {
                        const int t = ContentChecker::tileIdFromChar(c);
                        // '.' is accepted without naming a tile. With 12 tiles, '0' to '9', 'a'
                        // and 'b' pass, while 'c' is 12 and is refused.
                        if (c != '.' && (t < 0 || t >= count))
                            throw ContentError(
                                f, e, std::string("row ") + rowText + ": '" + c + "' is no tile of the tileset");
                    }
                }
            }
        }
    }

    // Goes by the scene list, so a scene file whose ID isn't listed is not looked at. A missing
    // "scenes" counts as an empty list here and comes to light in checkConfig, which then finds no
    // scene to start with.
    void checkScenes()
    {
        const std::string& f = s_.scenesFile;
        for (const Json& h : array(s_.scenes, "scenes", f, "")) {
            const int id = integer(h, "id", f, "scene");
            if (!sceneIds_.insert(id).second)
                throw ContentError(f, "scene " + std::to_string(id), "the ID is used twice");
            const auto file = s_.sceneFiles.find(id);
            const auto data = s_.sceneData.find(id);
            // The file name and the parsed data are kept in two maps under the same ID, and both
            // are needed.
            if (file == s_.sceneFiles.end() || data == s_.sceneData.end())
                throw ContentError(f, "scene " + std::to_string(id), "its scene file is missing");
            // This set is a member and would otherwise carry the layers of the previous scene
            // over, letting actors stand on layers that this one doesn't have.
            interactive_.clear();
            checkScene(id, data->second, file->second);
        }
    }

    // The configuration as the game reads it, its "config-" sections merged, through the checks the game runs at
    // start (which only tells what it finds).
    void checkConfig()
    {
        const std::string& f = s_.configFile;
        const Json& c = s_.config;
        if (!c.is_object())
            throw ContentError(f, "", "the configuration must be an object");
        const kestrum::rt::Dynamic config =
            kestrum::Config::loadMap(kestrum::rt::fromJson(c), kestrum::rt::Dynamic::map());
        // What the game refuses to start with, what it would misread, and what it converts from the wrong kind.
        std::vector<kestrum::ConfigCheck::Finding> findings = kestrum::ConfigCheck::refused(config);
        // The refusals are already at the front and these findings are added after them, so when
        // there are several, a refusal is the one that gets reported.
        for (auto* more : {&kestrum::ConfigCheck::check, &kestrum::ConfigCheck::wrongKinds})
            for (kestrum::ConfigCheck::Finding& finding : more(config))
                findings.push_back(std::move(finding));
        if (!findings.empty())
            throw ContentError(f, findings.front().entry, findings.front().message);
        const kestrum::rt::Dynamic first = config.member("initSceneID");
        // Without "initSceneID" the game starts with scene 0, so a scene 0 must then exist.
        const int id = first.isNull() ? 0 : first.toInt();
        if (!sceneIds_.count(id)) {
            const kestrum::ConfigCheck::Finding finding = kestrum::ConfigCheck::noSuchScene(id, s_.scenesFile);
            throw ContentError(f, finding.entry, finding.message);
        }
    }

    // Notes the entry that run() blames for an error without one. Call it before the first read of
    // a new entry, or the previous entry gets the blame. The texts are copied, so temporary labels
    // are fine.
    void where(const std::string& file, const std::string& entry)
    {
        file_ = file;
        entry_ = entry;
    }

    // Held by reference, and the pointers in behaviors_ and resources_ lead into it, so the
    // sources must outlive the Checker.
    const ContentSources& s_;
    std::string file_, entry_;
    // All of these last for the whole run except interactive_, which holds the layers of the scene
    // being checked.
    std::set<int> atlases_, groups_, shapes_, formats_, interactive_, sceneIds_;
    std::map<int, const Json*> behaviors_, resources_;
};

} // namespace

// Reads one cell of a tile row: '0' to '9' give 0 to 9 and 'a' to 'z' give 10 to 35, so 'c' is 10
// + 2 = 12. Capitals and all other characters, '.' included, give -1. Rows written this way can
// name the first 36 tiles of a tileset.
int ContentChecker::tileIdFromChar(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return 10 + c - 'a';
    return -1;
}

// Returns normally when nothing was found and throws a ContentError otherwise. Each call makes its
// own Checker, so nothing carries over from one set of sources to the next.
void ContentChecker::check(const ContentSources& sources)
{
    Checker(sources).run();
}

} // namespace zrbc
