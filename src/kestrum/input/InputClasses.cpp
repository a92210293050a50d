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
    ClassBuilder<EventMaster>("com.kestrum.event.EventMaster").defaultFactory().method("clear", &EventMaster::clear);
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
