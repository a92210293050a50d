/*
 * Registers the resource, actor type, sprite, animation, sound, font and sound channel classes
 * under their com.kestrum names, so that objects can be made and their members reached by name.
 * Each block fills one rt::ClassBuilder: a factory turns an argument list into a constructor call,
 * fields bind members directly, and properties go through a getter, with a setter where the value
 * can be written. Arguments are taken by position, so the indexes must follow the constructors.
 * ActorType, Sprite, Sound and Font extend Resource, which is registered first; Animation and
 * SoundChannel stand alone.
 */
#include "kestrum/models/ModelClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/actor/Sprite.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

/// A playing instance as a value that keeps it alive.
rt::Dynamic instanceValue(std::shared_ptr<audio::SoundChannel> instance)
{
    // An empty pointer becomes a null value, so a caller by name can test the result of `play` or
    // `loop` for null.
    return instance ? rt::Dynamic::owned(std::move(instance)) : rt::Dynamic();
}

// Being a template, it binds what T itself resolves to: for Font, `&T::loadGraphics` is Font's
// override. `reloadGraphics` goes through a lambda because its integer has to be taken from the
// argument list first. Animation does not use this helper and registers its own loading methods.
template <class T> rt::ClassBuilder<T>& graphicsMethods(rt::ClassBuilder<T>& builder)
{
    builder.method("loadGraphics", &T::loadGraphics)
        .method("unloadGraphics", &T::unloadGraphics)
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
        // The name is the second argument and the atlas ID the third. Font takes these two the
        // other way round, so an argument list for one does not fit the other.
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
        // The body definition is physics data, which is not reached by name: one made by name has the defaults.
        b.extends<Resource>()
            .factory([](rt::Args a) {
                // Only a map is passed on; a value of another kind becomes a null map pointer.
                rt::Dynamic values = byname::arg(a, 5);
                // Argument 6 is never read, as the default body definition takes its place. The
                // later arguments keep their positions, so a caller has to fill index 6 with
                // something to reach 7 to 10.
                return std::make_unique<ActorType>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                                   rt::fromDynamic<std::string>(byname::arg(a, 2)),
                                                   byname::arg(a, 3).toInt(), byname::arg(a, 4).toInt(),
                                                   values.isMap() ? values.asMap() : rt::MapPtr(), physics::RbBodyDef(),
                                                   byname::arg(a, 7).toInt(), byname::arg(a, 8).toBool(),
                                                   byname::arg(a, 9).toBool(), byname::arg(a, 10).toBool());
            })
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
        // Width and height can be read as properties or through `get_width` and `get_height`; both
        // ways call the same accessors, so they cannot disagree.
        b.extends<Resource>()
            .factory([](rt::Args a) {
                return std::make_unique<Sprite>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                                rt::fromDynamic<std::string>(byname::arg(a, 2)),
                                                byname::arg(a, 3).toInt(), byname::arg(a, 4).toBool());
            })
            .field("defaultAnimation", &Sprite::defaultAnimation)
            .field("readableImages", &Sprite::readableImages)
            .property("animations",
                      [](Sprite& s) {
                          // The map is built anew on each read, so adding to it or removing from
                          // it leaves the sprite unchanged, while the animations in it are the
                          // sprite's own. Keys are the IDs as text: animation 2 is found under
                          // "2". Entries without an animation are left out.
                          rt::Dynamic byID = rt::Dynamic::map();
                          for (const auto& [id, animation] : s.animations) {
                              if (animation) {
                                  byID.asMap()->set(std::to_string(id), rt::Dynamic::owned(animation));
                              }
                          }
                          return byID;
                      })
            .property("width", &Sprite::width)
            .property("height", &Sprite::height)
            .method("get_width", [](Sprite& s, rt::Args) { return rt::Dynamic(s.width()); })
            .method("get_height", [](Sprite& s, rt::Args) { return rt::Dynamic(s.height()); });
        graphicsMethods(b);
    }
    {
        // A frame count beyond any sheet is refused: it would size the frame list.
        constexpr int32_t kMostFrames = 1 << 16;
        rt::ClassBuilder<Animation> b("com.kestrum.models.actor.Animation");
        // The sprite in argument 2 is handed over as a plain pointer, so the animation does not
        // keep its parent alive. Arguments 3 and 4 are not read but still hold their places in the
        // list.
        b.factory([](rt::Args a) {
             std::vector<int32_t> durations;
             // Without a list in argument 11 the durations stay empty; otherwise each element is
             // converted to an integer in order.
             if (rt::Dynamic list = byname::arg(a, 11); list.isList()) {
                 for (const rt::Dynamic& d : *list.asList()) {
                     durations.push_back(d.toInt());
                 }
             }
             const int32_t frameCount = byname::arg(a, 12).toInt();
             // The limit itself is allowed: 65536 frames pass and 65537 throw. The test has to
             // come before the constructor call, which receives the count.
             if (frameCount > kMostFrames) {
                 throw rt::TextError("Too many frames");
             }
             // The shape tables (arguments 3 and 4) come from the game data's shape records; one made by name
             // has none.
             return std::make_unique<Animation>(
                 byname::arg(a, 0).toInt(), rt::fromDynamic<std::string>(byname::arg(a, 1)),
                 byname::arg(a, 2).as<Sprite>(), std::map<int32_t, Hitbox>(), std::map<int32_t, FixtureTemplate>(),
                 byname::arg(a, 5).toBool(), byname::arg(a, 6).toBool(), byname::arg(a, 7).toInt(),
                 byname::arg(a, 8).toInt(), byname::arg(a, 9).toFloat(), byname::arg(a, 10).toFloat(),
                 std::move(durations), frameCount, byname::arg(a, 13).toInt(), byname::arg(a, 14).toInt());
         })
            .field("animID", &Animation::animID)
            .field("animName", &Animation::animName)
            // The frame list, the sheet's layout and the sprite are set up together by the constructor and the
            // loads, so they are only read by name.
            .property("parent", [](Animation& m) { return static_cast<rt::Object*>(m.parent); })
            .field("looping", &Animation::looping)
            .field("sync", &Animation::sync)
            .property("durations",
                      [](Animation& m) {
                          // The list is a copy, so changing it by name does not change the
                          // animation's timing.
                          rt::DynamicList out;
                          for (int32_t d : m.durations) {
                              out.emplace_back(d);
                          }
                          return rt::Dynamic::list(std::move(out));
                      })
            .property("frames",
                      [](Animation& m) {
                          // A missing frame stays in the list as null, so that an index here is
                          // still the frame's index in the animation. The sprite's `animations`
                          // can drop its empty entries because it is keyed by ID.
                          rt::DynamicList out;
                          for (const auto& frame : m.frames) {
                              out.push_back(frame ? rt::Dynamic::owned(frame) : rt::Dynamic());
                          }
                          return rt::Dynamic::list(std::move(out));
                      })
            .property("frameWidth", &Animation::frameWidth)
            .property("frameHeight", &Animation::frameHeight)
            .field("originX", &Animation::originX)
            .field("originY", &Animation::originY)
            .field("sharedTimer", &Animation::sharedTimer)
            .property("sharedFrameIndex", &Animation::sharedFrameIndex)
            .property("imgWidth", &Animation::imgWidth)
            .property("imgHeight", &Animation::imgHeight)
            .property("frameCount", &Animation::frameCount)
            .property("framesAcross", &Animation::framesAcross)
            .property("framesDown", &Animation::framesDown)
            .property("graphicsLoaded", &Animation::graphicsLoaded)
            .staticProperty("UNLOADED", [] { return rt::Dynamic::owned(Animation::UNLOADED()); })
            .staticProperty("allAnimations",
                            [] {
                                // `allAnimations` holds plain pointers, so the values are made
                                // from the pointers and not through `owned`, as those in `frames`
                                // are.
                                rt::DynamicList out;
                                for (Animation* m : Animation::allAnimations) {
                                    out.emplace_back(static_cast<rt::Object*>(m));
                                }
                                return rt::Dynamic::list(std::move(out));
                            })
            .staticMethod("updateAll",
                          [](rt::Args a) {
                              // `updateAll` yields no result here, so the wrapper returns a null
                              // value, as the other wrappers around such calls do.
                              Animation::updateAll(byname::number(a, 0));
                              return rt::Dynamic();
                          })
            .staticMethod("resetStatics", &Animation::resetStatics)
            .method("update",
                    [](Animation& m, rt::Args a) {
                        m.update(byname::number(a, 0));
                        return rt::Dynamic();
                    })
            .method("loadGraphics", &Animation::loadGraphics)
            .method("unloadGraphics", &Animation::unloadGraphics)
            .method("checkImageReadable", [](Animation& m, rt::Args) { return rt::Dynamic(m.checkImageReadable()); });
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
                        // The value returned shares ownership of the playing instance, so it stays
                        // usable for as long as the caller holds it.
                        return instanceValue(s.play(byname::optionalInteger(a, 0), byname::optionalNumber(a, 1)));
                    })
            .method("loop",
                    [](Sound& s, rt::Args a) {
                        return instanceValue(s.loop(byname::optionalInteger(a, 0), byname::optionalNumber(a, 1)));
                    })
            .method("stopInstances", &Sound::stopInstances);
        graphicsMethods(b);
    }
    {
        rt::ClassBuilder<Font> b("com.kestrum.models.Font");
        // Only Resource is named as the base, although Font also derives from FontFace. The
        // members that come from there, `font`, `fontScale` and `letterSpacing`, are therefore
        // registered one by one below. Their setters store the value and do nothing else, so the
        // next load that succeeds overwrites all three.
        b.extends<Resource>()
            .factory([](rt::Args a) {
                // With an inactive atlas the new font has no bitmap font and a scale of 0 until it
                // is loaded. With an active one the constructor loads at once, and if argument 3
                // is true that load also replaces the shared `Font::defaultFont`, which other
                // fonts fall back to when they are unloaded.
                return std::make_unique<Font>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                              rt::fromDynamic<std::string>(byname::arg(a, 2)),
                                              byname::arg(a, 3).toBool());
            })
            .property(
                "font", [](Font& f) { return rt::toDynamic(f.font); },
                [](Font& f, const rt::Dynamic& v) { f.font = rt::fromDynamic<BitmapFont::Ptr>(v); })
            .property(
                "fontScale", [](Font& f) { return f.fontScale; },
                [](Font& f, const rt::Dynamic& v) { f.fontScale = v.toFloat(); })
            .property(
                "letterSpacing", [](Font& f) { return f.letterSpacing; },
                [](Font& f, const rt::Dynamic& v) { f.letterSpacing = v.toInt(); })
            .property(
                "isDefault", [](Font& f) { return f.isDefault; },
                [](Font& f, const rt::Dynamic& v) { f.isDefault = v.toBool(); })
            .field("graphicsLoaded", &Font::graphicsLoaded)
            .staticProperty(
                "defaultFont", [] { return rt::toDynamic(Font::defaultFont); },
                [](const rt::Dynamic& v) { Font::defaultFont = rt::fromDynamic<BitmapFont::Ptr>(v); })
            .staticMethod("resetStatics", &Font::resetStatics)
            .method("getHeight", [](Font& f, rt::Args) { return rt::Dynamic(f.getHeight()); })
            .method("isBitmapFont", [](Font& f, rt::Args) { return rt::Dynamic(f.isBitmapFont()); })
            .method("setLetterSpacing", [](Font& f, rt::Args a) {
                // The method truncates the spacing toward zero, so 2.7 gives 2 and -2.7 gives -2.
                // A completed load or unload puts the spacing back to 0, so it has to be set again
                // afterwards.
                f.setLetterSpacing(byname::arg(a, 0).toFloat());
                return rt::Dynamic();
            });
        // `loadGraphics` returns at once while `graphicsLoaded` is true, and that field can be
        // written by name: setting it to false makes the next load read the files again.
        graphicsMethods(b);
    }
    {
        rt::ClassBuilder<SoundChannel> b("com.kestrum.models.SoundChannel");
        // Builds the wrapper for `playSound` or `loopSound`, which differ only in the channel
        // method they call. The inner lambda must capture `loop` by value, because it is called
        // long after this function's parameter is gone.
        auto play = [](bool loop) {
            return [loop](SoundChannel& c, rt::Args a) {
                // A value that is no Sound gives a null clip, which is passed on to the channel as
                // it is.
                Sound* clip = byname::arg(a, 0).as<Sound>();
                return instanceValue(loop ? c.loopSound(clip) : c.playSound(clip));
            };
        };
        // Builds the wrapper for a channel method that takes no arguments and returns nothing. The
        // member pointer is captured by value for the same reason as `loop` above, and the caller
        // gets a null value.
        auto call = [](void (SoundChannel::*fn)()) {
            return [fn](SoundChannel& c, rt::Args) {
                (c.*fn)();
                return rt::Dynamic();
            };
        };
        b.factory([](rt::Args a) {
             // The channel refers to its engine by plain pointer and does not own it. The `engine`
             // property can replace it later, and a value that is no Engine stores null there.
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
                        // This runs the channel's own method, whereas writing the `paused` field
                        // by name only changes the stored flag.
                        c.setPause(byname::arg(a, 0).toBool());
                        return rt::Dynamic();
                    })
            .method("setVolume",
                    [](SoundChannel& c, rt::Args a) {
                        // The same holds for the volume: the `volume` field is stored directly,
                        // and only this call goes through the channel's `setVolume`.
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
                // Both numbers are passed in the order given. Null converts to 0 here as it does
                // for `masterVolume`, so the arguments null and 0.5 reach the channel as 0 and
                // 0.5.
                c.fadeSound(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat());
                return rt::Dynamic();
            });
    }
}

} // namespace kestrum
