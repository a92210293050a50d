#include "kestrum/input/InputClasses.h"

#include "kestrum/event/EventMaster.h"
#include "kestrum/event/KestrumEvent.h"
#include "kestrum/event/NativeListener.h"
#include "kestrum/input/JoystickButton.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/input/TouchEvent.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

void registerInputClasses()
{
    using rt::Args;
    using rt::ClassBuilder;
    using rt::Dynamic;

    ClassBuilder<KeyEvent>("com.kestrum.input.KeyEvent")
        .defaultFactory()
        .field("type", &KeyEvent::type)
        .field("keyCode", &KeyEvent::keyCode)
        .method("preventDefault", &KeyEvent::preventDefault);
    ClassBuilder<TouchEvent>("com.kestrum.input.TouchEvent")
        .defaultFactory()
        .field("type", &TouchEvent::type)
        .field("touchPointID", &TouchEvent::touchPointID)
        .field("stageX", &TouchEvent::stageX)
        .field("stageY", &TouchEvent::stageY);
    ClassBuilder<JoystickButton>("com.kestrum.JoystickButton")
        .defaultFactory()
        .field("id", &JoystickButton::id)
        .property("a",
                  [](JoystickButton& b) {
                      rt::DynamicList items(b.a.begin(), b.a.end());
                      return Dynamic::list(std::move(items));
                  })
        .method("equals", [](JoystickButton& b, Args args) {
            auto* other = args.empty() ? nullptr : args[0].as<JoystickButton>();
            return Dynamic(other != nullptr && b.equals(*other));
        });

    ClassBuilder<KestrumEvent>("com.kestrum.event.KestrumEvent")
        .factory([](Args args) {
            auto event = std::make_unique<KestrumEvent>();
            if (!args.empty()) {
                event->type = args[0].toInt();
            }
            if (args.size() > 1 && !args[1].isNull()) {
                event->data1 = args[1].toString();
            }
            return event;
        })
        .field("type", &KestrumEvent::type)
        .field("data1", &KestrumEvent::data1);
    // An event added by name joins the table as it is shared; one that nothing shares joins as a copy.
    auto sharedEvent = [](const Dynamic& v) -> std::shared_ptr<KestrumEvent> {
        auto* event = v.as<KestrumEvent>();
        if (!event) {
            return nullptr;
        }
        std::shared_ptr<KestrumEvent> shared = event->weak_from_this().lock();
        return shared ? shared : std::make_shared<KestrumEvent>(event->type, event->data1);
    };
    ClassBuilder<EventMaster>("com.kestrum.event.EventMaster")
        .defaultFactory()
        .method("clear", &EventMaster::clear)
        .method("addAdEvent",
                [sharedEvent](EventMaster& m, Args a) {
                    if (auto event = sharedEvent(a.empty() ? Dynamic() : a[0])) {
                        m.addAdEvent(event);
                    }
                    return Dynamic();
                })
        .method("addGameCenterEvent",
                [sharedEvent](EventMaster& m, Args a) {
                    if (auto event = sharedEvent(a.empty() ? Dynamic() : a[0])) {
                        m.addGameCenterEvent(event);
                    }
                    return Dynamic();
                })
        .method("addKeyboardEvent",
                [sharedEvent](EventMaster& m, Args a) {
                    if (auto event = sharedEvent(a.empty() ? Dynamic() : a[0])) {
                        m.addKeyboardEvent(event);
                    }
                    return Dynamic();
                })
        // The table by name: a map from the kind (as text) to the list of its pending events.
        .property("eventTable", [](const EventMaster& m) {
            Dynamic table = Dynamic::map();
            for (const auto& [kind, events] : m.eventTable) {
                rt::DynamicList list;
                for (const auto& event : events) {
                    list.push_back(Dynamic::owned(event));
                }
                table.asMap()->set(std::to_string(kind), Dynamic::list(std::move(list)));
            }
            return table;
        });
    ClassBuilder<NativeListener>("com.kestrum.event.NativeListener")
        .factory([](Args args) {
            auto listener = std::make_unique<NativeListener>();
            if (!args.empty()) {
                listener->metaType = args[0].toInt();
            }
            if (args.size() > 1) {
                listener->type = args[1].toInt();
            }
            if (args.size() > 2) {
                listener->fn = args[2];
            }
            return listener;
        })
        .field("metaType", &NativeListener::metaType)
        .field("type", &NativeListener::type)
        .field("fn", &NativeListener::fn)
        .method("checkEvents", [](NativeListener& listener, Args args) {
            if (auto* table = args.empty() ? nullptr : args[0].as<EventMaster>()) {
                listener.checkEvents(*table);
            }
            return Dynamic();
        });
}

} // namespace kestrum
