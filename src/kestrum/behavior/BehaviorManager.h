// The behaviours of one owner (an actor or the running scene), in order and by name, with message dispatch by
// member name. Lifetime: owned by its owner (shared, so that a dispatch in progress keeps what it walks alive);
// it owns its behaviours, which own their scripts. After `destroy` it holds nothing and every lookup misses.
#pragma once

#include "kestrum/behavior/Behavior.h"
#include "platform/runtime/Dynamic.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class BehaviorManager : public rt::Object, public std::enable_shared_from_this<BehaviorManager> {
public:
    using BehaviorList = std::vector<BehaviorPtr>;

    BehaviorManager();
    ~BehaviorManager() override;

    /// Lists the behaviour and makes it the one found under its name.
    void add(const BehaviorPtr& behavior);
    /// Sends `message` to every enabled behaviour that has a script, in order (a behaviour added meanwhile is
    /// not reached): its member of that name is called with the arguments, or, without one, its
    /// `forwardMessage`. A text thrown by a handler is traced and becomes a `forwardMessage`; other errors end the
    /// dispatch. The result of the last handler called, or null.
    rt::Dynamic call(const std::string& message, const rt::ListPtr& args = nullptr);
    /// The same for the one behaviour of that name; null when it is missing, disabled or has no handler.
    rt::Dynamic call2(const std::string& behaviorName, const std::string& message, const rt::ListPtr& args = nullptr);
    /// Drops the behaviours and the name lookup.
    void destroy();
    void disableBehavior(const std::string& name);
    /// Enables the behaviour, running its `init` first when its script has not completed one.
    void enableBehavior(const std::string& name);
    /// The behaviour's attribute, read through the script's name map; traces a warning for a missing behaviour.
    rt::Dynamic getAttribute(const std::string& behaviorName, const std::string& attributeName);
    bool hasBehavior(const std::string& name) const;
    /// Gives every behaviour its script; only enabled ones run `init`.
    void initScripts();
    bool isBehaviorEnabled(const std::string& name) const;
    /// Writes the field of that exact name, then tells the script `propertyChanged`; traces a warning for a
    /// missing behaviour. A field the script lacks throws the text "Invalid field:" and the name.
    void setAttribute(const std::string& behaviorName, const std::string& attributeName, const rt::Dynamic& value);

    /// The behaviour of that name, or null.
    Behavior* find(const std::string& name) const;

    std::shared_ptr<BehaviorList> behaviors;            ///< In order of addition; null after destroy.
    std::shared_ptr<rt::OrderedMap<BehaviorPtr>> cache; ///< By name (the last added of a name); null after destroy.

private:
    static rt::Dynamic dispatch(Behavior& behavior, const std::string& message, const rt::ListPtr& args, bool& handled);
};

/// Runs `init` on a script and marks it completed; a thrown text is traced with the behaviour's name (twice
/// when `separately`: the message line, then the text) and leaves `scriptInit` false. Nothing while that script's
/// `init` is already running.
void runScriptInit(Behavior& behavior, bool separately);

} // namespace kestrum
