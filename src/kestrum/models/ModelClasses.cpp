#include "kestrum/models/ModelClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Sprite.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

std::optional<int> optionalInt(const rt::Dynamic& d)
{
    return d.isNull() ? std::nullopt : std::optional<int>(d.toInt());
}

std::optional<double> optionalFloat(const rt::Dynamic& d)
{
    return d.isNull() ? std::nullopt : std::optional<double>(d.toFloat());
}

/// A playing instance as a value that keeps it alive.
rt::Dynamic instanceValue(std::shared_ptr<audio::SoundChannel> instance)
{
    return instance ? rt::Dynamic::owned(std::move(instance)) : rt::Dynamic();
}

template <class T> rt::ClassBuilder<T>& graphicsMethods(rt::ClassBuilder<T>& builder)
{
    builder
        .method("loadGraphics",
                [](T& r, rt::Args) {
                    r.loadGraphics();
                    return rt::Dynamic();
                })
        .method("unloadGraphics",
                [](T& r, rt::Args) {
                    r.unloadGraphics();
                    return rt::Dynamic();
                })
        .method("reloadGraphics",
                [](T& r, rt::Args a) {
                    r.reloadGraphics(byname::arg(a, 0).toInt());
                    return rt::Dynamic();
                })
        .method("toString", [](T& r, rt::Args) { return rt::Dynamic(r.toString()); });
    return builder;
}

} // namespace

void registerModelClasses()
{
    {
        rt::ClassBuilder<Resource> b("com.kestrum.models.Resource");
        b.factory([](rt::Args a) {
             return std::make_unique<Resource>(
                 byname::arg(a, 0).toInt(), rt::fromDynamic<std::string>(byname::arg(a, 1)), byname::arg(a, 2).toInt());
         })
            .field("ID", &Resource::ID)
            .field("atlasID", &Resource::atlasID)
            .field("name", &Resource::name)
            .field("sID", &Resource::sID)
            .method("isAtlasActive", [](Resource& r, rt::Args) { return rt::Dynamic(r.isAtlasActive()); });
        graphicsMethods(b);
    }
    {
        rt::ClassBuilder<ActorType> b("com.kestrum.models.actor.ActorType");
        b.extends<Resource>()
            .field("groupID", &ActorType::groupID)
            .field("spriteID", &ActorType::spriteID)
            .field("behaviorValues", &ActorType::behaviorValues)
            .field("physicsMode", &ActorType::physicsMode)
            .field("autoScale", &ActorType::autoScale)
            .field("pausable", &ActorType::pausable)
            .field("ignoreGravity", &ActorType::ignoreGravity);
        graphicsMethods(b);
    }
    {
        rt::ClassBuilder<Sprite> b("com.kestrum.models.actor.Sprite");
        b.extends<Resource>()
            .factory([](rt::Args a) {
                return std::make_unique<Sprite>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                                rt::fromDynamic<std::string>(byname::arg(a, 2)),
                                                byname::arg(a, 3).toInt(), byname::arg(a, 4).toBool());
            })
            .field("defaultAnimation", &Sprite::defaultAnimation)
            .field("readableImages", &Sprite::readableImages)
            .property("width", &Sprite::width)
            .property("height", &Sprite::height)
            .method("get_width", [](Sprite& s, rt::Args) { return rt::Dynamic(s.width()); })
            .method("get_height", [](Sprite& s, rt::Args) { return rt::Dynamic(s.height()); });
        graphicsMethods(b);
    }
    {
        rt::ClassBuilder<Sound> b("com.kestrum.models.Sound");
        b.extends<Resource>()
            .factory([](rt::Args a) {
                return std::make_unique<Sound>(
                    byname::arg(a, 0).toInt(), rt::fromDynamic<std::string>(byname::arg(a, 1)),
                    byname::arg(a, 2).toBool(), byname::arg(a, 3).toBool(), byname::arg(a, 4).toFloat(),
                    byname::arg(a, 5).toFloat(), rt::fromDynamic<std::string>(byname::arg(a, 6)),
                    byname::arg(a, 7).toInt());
            })
            .field("streaming", &Sound::streaming)
            .field("looping", &Sound::looping)
            .field("panning", &Sound::panning)
            .field("volume", &Sound::volume)
            .field("ext", &Sound::ext)
            .property("src", [](Sound& s) { return static_cast<rt::Object*>(s.src.get()); })
            .method("play",
                    [](Sound& s, rt::Args a) {
                        return instanceValue(s.play(optionalInt(byname::arg(a, 0)), optionalFloat(byname::arg(a, 1))));
                    })
            .method("loop",
                    [](Sound& s, rt::Args a) {
                        return instanceValue(s.loop(optionalInt(byname::arg(a, 0)), optionalFloat(byname::arg(a, 1))));
                    })
            .method("stopInstances", [](Sound& s, rt::Args) {
                s.stopInstances();
                return rt::Dynamic();
            });
        graphicsMethods(b);
    }
    {
        rt::ClassBuilder<Font> b("com.kestrum.models.Font");
        b.extends<Resource>()
            .factory([](rt::Args a) {
                return std::make_unique<Font>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                              rt::fromDynamic<std::string>(byname::arg(a, 2)),
                                              byname::arg(a, 3).toBool());
            })
            .property("fontScale", [](Font& f) { return f.fontScale; })
            .property("letterSpacing", [](Font& f) { return f.letterSpacing; })
            .property("isDefault", [](Font& f) { return f.isDefault; })
            .field("graphicsLoaded", &Font::graphicsLoaded)
            .method("getHeight", [](Font& f, rt::Args) { return rt::Dynamic(f.getHeight()); })
            .method("isBitmapFont", [](Font& f, rt::Args) { return rt::Dynamic(f.isBitmapFont()); })
            .method("setLetterSpacing", [](Font& f, rt::Args a) {
                f.setLetterSpacing(byname::arg(a, 0).toFloat());
                return rt::Dynamic();
            });
        graphicsMethods(b);
    }
    {
        rt::ClassBuilder<SoundChannel> b("com.kestrum.models.SoundChannel");
        auto play = [](bool loop) {
            return [loop](SoundChannel& c, rt::Args a) {
                Sound* clip = byname::arg(a, 0).as<Sound>();
                return instanceValue(loop ? c.loopSound(clip) : c.playSound(clip));
            };
        };
        auto call = [](void (SoundChannel::*fn)()) {
            return [fn](SoundChannel& c, rt::Args) {
                (c.*fn)();
                return rt::Dynamic();
            };
        };
        b.factory([](rt::Args a) {
             return std::make_unique<SoundChannel>(byname::arg(a, 0).as<Engine>(), byname::arg(a, 1).toInt());
         })
            .property("currentSound", [](SoundChannel& c) { return static_cast<rt::Object*>(c.currentSound.get()); })
            .property("currentSource", [](SoundChannel& c) { return static_cast<rt::Object*>(c.currentSource.get()); })
            .property("currentClip", [](SoundChannel& c) { return static_cast<rt::Object*>(c.currentClip); })
            .field("volume", &SoundChannel::volume)
            .field("channelNum", &SoundChannel::channelNum)
            .field("looping", &SoundChannel::looping)
            .field("paused", &SoundChannel::paused)
            .field("position", &SoundChannel::position)
            .property(
                "engine", [](SoundChannel& c) { return static_cast<rt::Object*>(c.engine); },
                [](SoundChannel& c, const rt::Dynamic& v) { c.engine = v.as<Engine>(); })
            .staticField("muted", &SoundChannel::muted)
            .staticProperty(
                "masterVolume", [] { return rt::Dynamic(SoundChannel::masterVolume); },
                // Null stores 0, as any value that is no number.
                [](const rt::Dynamic& v) { SoundChannel::masterVolume = v.toFloat(); })
            .staticMethod("resetStatics", &SoundChannel::resetStatics)
            .method("playSound", play(false))
            .method("loopSound", play(true))
            .method("stopSound", call(&SoundChannel::stopSound))
            .method("onUpdate", call(&SoundChannel::onUpdate))
            .method("stopped", call(&SoundChannel::stopped))
            .method("looped", call(&SoundChannel::looped))
            .method("setPause",
                    [](SoundChannel& c, rt::Args a) {
                        c.setPause(byname::arg(a, 0).toBool());
                        return rt::Dynamic();
                    })
            .method("setVolume",
                    [](SoundChannel& c, rt::Args a) {
                        c.setVolume(byname::arg(a, 0).toFloat());
                        return rt::Dynamic();
                    })
            .method("fadeInSound",
                    [](SoundChannel& c, rt::Args a) {
                        c.fadeInSound(byname::arg(a, 0).toFloat());
                        return rt::Dynamic();
                    })
            .method("fadeOutSound",
                    [](SoundChannel& c, rt::Args a) {
                        c.fadeOutSound(byname::arg(a, 0).toFloat());
                        return rt::Dynamic();
                    })
            .method("fadeSound", [](SoundChannel& c, rt::Args a) {
                c.fadeSound(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat());
                return rt::Dynamic();
            });
    }
}

} // namespace kestrum
