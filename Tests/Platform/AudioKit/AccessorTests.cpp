// The plain accessors of groups, DSPs, sounds and channels.
#include "Platform/AudioKit/AudioKitImpl.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <cmath>
#include <functional>

using namespace AudioKit;

namespace
{
// What the setter stores the getter hands back; a null out-pointer is fine.
template <class Object, class T>
void ExpectStored(Object* object, Result (Object::*set)(T), Result (Object::*get)(T*), T value, T expected,
                  const char* what)
{
    // Value and expected are separate because a setter may store something other than what it was
    // given: a volume of NaN reads back as 0, a frequency of 2e6 as 1536000.
    EXPECT_EQ((object->*set)(value), OK) << what;
    T out{};
    EXPECT_EQ((object->*get)(&out), OK) << what;
    EXPECT_EQ(out, expected) << what;
    EXPECT_EQ((object->*get)(nullptr), OK) << what;
}

// A kit with one short sound on a paused channel of the master group.
struct OneChannel
{
    // Nothing here releases the three pointers below. They are handles into this kit's system,
    // which the kit's destructor releases, so they must not be used after the fixture is gone.
    ManualKit kit;
    // The container that the sub-sound in the next field was taken from.
    Sound* bank = nullptr;
    Sound* sound = nullptr;
    // Stays null when the sound does not open or play. The constructor cannot stop the test with a
    // fatal assertion, so each test checks this pointer before it uses the fixture.
    Channel* channel = nullptr;

    OneChannel()
    {
        sound = kit.OpenSamples(std::vector<float>(64, 0.5f), 1, &bank);
        if (sound)
        {
            // The null group puts the channel on the master group.
            EXPECT_EQ(kit.system->playSound(sound, nullptr, true, &channel), OK);
        }
    }
};
} // namespace

// The rows share one fixture and run in order, so later checks rest on earlier rows: the pitch of
// 2 stored here is the one the refused pitch must leave, and the last volume rows leave both group
// and channel at 0.
TEST(AudioKitAccessors, GettersReturnWhatSettersStored)
{
    OneChannel one;
    ASSERT_NE(one.channel, nullptr);
    Sound* sound = one.sound;
    Channel* channel = one.channel;
    ChannelGroup* master = nullptr;
    ChannelGroup* group = nullptr;
    DSP* dsp = nullptr;
    ASSERT_EQ(one.kit.system->getMasterChannelGroup(&master), OK);
    ASSERT_EQ(one.kit.system->createChannelGroup("music", &group), OK);
    // The DSP is not added to a group; its bypass and active flags work without one.
    ASSERT_EQ(one.kit.system->createDSPByType(DSP_TYPE_SFXREVERB, &dsp), OK);
    // Serves by its address, as a non-null pointer to store and compare.
    int tag = 0;

    ExpectStored(group, &ChannelGroup::setVolume, &ChannelGroup::getVolume, 0.25f, 0.25f, "group volume");
    // A NaN volume is accepted and stored as silence. This differs from setFrequency, which
    // refuses NaN with ERR_INVALID_PARAM.
    ExpectStored(group, &ChannelGroup::setVolume, &ChannelGroup::getVolume, NAN, 0.0f, "group volume NaN");
    ExpectStored(group, &ChannelGroup::setPitch, &ChannelGroup::getPitch, 2.0f, 2.0f, "group pitch");
    ExpectStored(group, &ChannelGroup::setMute, &ChannelGroup::getMute, true, true, "group mute");
    ExpectStored(group, &ChannelGroup::setMute, &ChannelGroup::getMute, false, false, "group unmute");
    ExpectStored(dsp, &DSP::setBypass, &DSP::getBypass, true, true, "dsp bypass");
    ExpectStored(dsp, &DSP::setActive, &DSP::getActive, false, false, "dsp inactive");
    ExpectStored(dsp, &DSP::setActive, &DSP::getActive, true, true, "dsp active");
    // The casts make value and expected the same T as the setter's void*; a plain &tag would
    // deduce int* and the template would not match.
    ExpectStored(sound, &Sound::setUserData, &Sound::getUserData, static_cast<void*>(&tag), static_cast<void*>(&tag),
                 "sound user data");
    // Nothing is mixed or updated in this test, so the unpaused channel does not run to its end
    // before the rows below use it.
    ExpectStored(channel, &Channel::setPaused, &Channel::getPaused, false, false, "channel paused");
    ExpectStored(channel, &Channel::setVolume, &Channel::getVolume, 0.5f, 0.5f, "channel volume");
    // Infinity becomes silence too; it is not clamped to a loudest level.
    ExpectStored(channel, &Channel::setVolume, &Channel::getVolume, INFINITY, 0.0f, "channel volume inf");
    ExpectStored(channel, &Channel::setFrequency, &Channel::getFrequency, 2e6f, 1536000.0f, "channel frequency");
    ExpectStored(channel, &Channel::setUserData, &Channel::getUserData, static_cast<void*>(&tag),
                 static_cast<void*>(&tag), "channel user data");
    ExpectStored(channel, &Channel::setChannelGroup, &Channel::getChannelGroup, group, group, "channel group");
    // Setting a null group moves the channel back to the master group, and the getter then reports
    // the master, not null. The earlier row put it on another group, so the change shows.
    ExpectStored(channel, &Channel::setChannelGroup, &Channel::getChannelGroup, static_cast<ChannelGroup*>(nullptr),
                 master, "channel group none");

    // A refused pitch leaves the stored one.
    float pitch = 0.0f;
    EXPECT_EQ(group->setPitch(-1.0f), ERR_INVALID_PARAM);
    EXPECT_EQ(group->getPitch(&pitch), OK);
    EXPECT_EQ(pitch, 2.0f);

    // Getters with no setter of their own.
    std::string name;
    ChannelGroup* parent = nullptr;
    // Several of these start at a value the check would reject, such as OPENSTATE_ERROR or true
    // for isVirtual, so a getter that returns OK without writing is caught.
    OpenState state = OPENSTATE_ERROR;
    bool isVirtual = true;
    Sound* current = nullptr;
    float gain = 0.0f;
    EXPECT_EQ(group->getName(&name), OK);
    EXPECT_EQ(name, "music");
    EXPECT_EQ(group->getParentGroup(&parent), OK);
    // The group was never added to a parent by hand: a new group hangs under the master from the
    // start.
    EXPECT_EQ(parent, master);
    EXPECT_EQ(sound->getOpenState(&state), OK);
    EXPECT_EQ(state, OPENSTATE_READY);
    EXPECT_EQ(channel->isVirtual(&isVirtual), OK);
    EXPECT_FALSE(isVirtual);
    EXPECT_EQ(channel->getCurrentSound(&current), OK);
    EXPECT_EQ(current, sound);
    EXPECT_EQ(channel->getAudibility3D(&gain), OK);
    // The channel and its group both have volume 0 by now, yet this reads 1: the 3D gain leaves
    // the volumes out, and a channel that is not 3D has no distance loss.
    EXPECT_EQ(gain, 1.0f);
    EXPECT_EQ(group->getName(nullptr), OK);
    EXPECT_EQ(group->getParentGroup(nullptr), OK);
    EXPECT_EQ(sound->getOpenState(nullptr), OK);
}

TEST(AudioKitAccessors, AStoppedChannelRefusesEveryAccessorAndLeavesTheOutValue)
{
    OneChannel one;
    ASSERT_NE(one.channel, nullptr);
    Channel* channel = one.channel;
    ASSERT_EQ(channel->stop(), OK);

    int tag = 0;
    bool flag = true;
    float number = -3.0f;
    void* data = &tag;
    // A marker address that is compared and never dereferenced.
    ChannelGroup* group = reinterpret_cast<ChannelGroup*>(&tag);
    // The container, not the sub-sound that was playing, so a getter that still wrote its result
    // would change it.
    Sound* current = one.bank;
    const struct
    {
        const char* what;
        // The accessors differ in their parameters, so each is wrapped in a lambda. The lambdas
        // hold references to the locals above and write through them.
        std::function<Result()> call;
    } calls[] = {
        {"setPaused", [&] { return channel->setPaused(true); }},
        {"getPaused", [&] { return channel->getPaused(&flag); }},
        {"setVolume", [&] { return channel->setVolume(0.5f); }},
        {"getVolume", [&] { return channel->getVolume(&number); }},
        {"setFrequency", [&] { return channel->setFrequency(1000.0f); }},
        {"getFrequency", [&] { return channel->getFrequency(&number); }},
        {"setMute", [&] { return channel->setMute(true); }},
        {"setChannelGroup", [&] { return channel->setChannelGroup(nullptr); }},
        {"getChannelGroup", [&] { return channel->getChannelGroup(&group); }},
        {"setCallback", [&] { return channel->setCallback(nullptr); }},
        {"setUserData", [&] { return channel->setUserData(nullptr); }},
        {"getUserData", [&] { return channel->getUserData(&data); }},
        {"isVirtual", [&] { return channel->isVirtual(&flag); }},
        {"getCurrentSound", [&] { return channel->getCurrentSound(&current); }},
        {"getAudibility3D", [&] { return channel->getAudibility3D(&number); }},
    };
    for (const auto& c : calls)
        EXPECT_EQ(c.call(), ERR_INVALID_HANDLE) << c.what;
    // Getters share these variables: flag serves getPaused and isVirtual, number serves three
    // float getters. One check after the loop therefore covers every getter in the table.
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, -3.0f);
    EXPECT_EQ(data, &tag);
    EXPECT_EQ(group, reinterpret_cast<ChannelGroup*>(&tag));
    EXPECT_EQ(current, one.bank);
}

// Frequency, pan level, spread and Doppler level take finite values, clamped
// into their ranges; anything else is refused and the stored value stays.
TEST(AudioKitAccessors, RangedChannelSettersClampFiniteValuesAndRefuseTheRest)
{
    OneChannel one;
    ASSERT_NE(one.channel, nullptr);
    Channel* channel = one.channel;
    // The stored values are read straight from the implementation, so the check does not pass
    // through a getter.
    const Channel::Impl& impl = *channel->impl();
    using Setter = Result (Channel::*)(float);
    const struct
    {
        const char* what;
        Setter set;
        // A reference to the live field, not a copy, so it shows what the setter has just done.
        const float& stored;
        float value;
        Result result;
        // For a refused value this repeats what the row above left behind: frequency NaN expects
        // the 0 that -5 was clamped to. Moving a row can therefore break the one after it.
        float expected;
    } cases[] = {
        {"frequency", &Channel::setFrequency, impl.frequency, 22050.0f, OK, 22050.0f},
        {"frequency", &Channel::setFrequency, impl.frequency, -5.0f, OK, 0.0f},
        {"frequency", &Channel::setFrequency, impl.frequency, NAN, ERR_INVALID_PARAM, 0.0f},
        {"frequency", &Channel::setFrequency, impl.frequency, 2e7f, OK, 1536000.0f},
        {"pan level", &Channel::set3DPanLevel, impl.panLevel, 0.25f, OK, 0.25f},
        {"pan level", &Channel::set3DPanLevel, impl.panLevel, 7.0f, OK, 1.0f},
        {"pan level", &Channel::set3DPanLevel, impl.panLevel, -INFINITY, ERR_INVALID_PARAM, 1.0f},
        {"spread", &Channel::set3DSpread, impl.spread, 90.0f, OK, 90.0f},
        {"spread", &Channel::set3DSpread, impl.spread, 720.0f, OK, 360.0f},
        {"spread", &Channel::set3DSpread, impl.spread, NAN, ERR_INVALID_PARAM, 360.0f},
        {"spread", &Channel::set3DSpread, impl.spread, -1.0f, OK, 0.0f},
        {"doppler level", &Channel::set3DDopplerLevel, impl.dopplerLevel, 2.5f, OK, 2.5f},
        {"doppler level", &Channel::set3DDopplerLevel, impl.dopplerLevel, 9.0f, OK, 5.0f},
        {"doppler level", &Channel::set3DDopplerLevel, impl.dopplerLevel, INFINITY, ERR_INVALID_PARAM, 5.0f},
        {"doppler level", &Channel::set3DDopplerLevel, impl.dopplerLevel, -2.0f, OK, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Finite and infinite values part ways here: a Doppler level of 9 is clamped to 5 and
        // returns OK, while INFINITY returns ERR_INVALID_PARAM and leaves the 5 in place.
        EXPECT_EQ((channel->*c.set)(c.value), c.result) << c.what << " " << c.value;
        EXPECT_EQ(c.stored, c.expected) << c.what << " " << c.value;
    }
    // A stopped channel refuses before it looks at the value.
    ASSERT_EQ(channel->stop(), OK);
    // The same table again, good and bad values alike. NaN now gives the handle error instead of
    // ERR_INVALID_PARAM, and the stored references are no longer read.
    for (const auto& c : cases)
        EXPECT_EQ((channel->*c.set)(c.value), ERR_INVALID_HANDLE) << c.what << " " << c.value;
}
