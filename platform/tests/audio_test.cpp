// audio_test.cpp -- the COM, DirectSound and DirectMusic stand-ins on their own
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dmusic.h"
#include "platform/dsound.h"
#include "platform/com/com_object.h"
#include "platform/host.h"
#include "platform/dsound/output.h"
#include "platform/dsound/service.h"
#include "platform/objbase.h"

// Runs make() with the process's stderr going to a file, and returns what was written there.
template <typename Make> static std::string CaptureStderr(Make make)
{
    fflush(stderr);
    FILE *sink = tmpfile();
    int saved = dup(2);
    dup2(fileno(sink), 2);
    make();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    rewind(sink);
    for (int c = fgetc(sink); c != EOF; c = fgetc(sink))
        text += (char)c;
    fclose(sink);
    return text;
}

TEST(ComTest, StartsAreCountedAndObjectsNeedCom)
{
    IDirectMusicPerformance *performance = reinterpret_cast<IDirectMusicPerformance *>(1);
    EXPECT_EQ(CO_E_NOTINITIALIZED, CoCreateInstance(CLSID_DirectMusicPerformance, nullptr,
                                                    CLSCTX_INPROC, IID_IDirectMusicPerformance,
                                                    reinterpret_cast<LPVOID *>(&performance)));
    EXPECT_EQ(nullptr, performance);

    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
    CoUninitialize();
    LPVOID object = nullptr;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(GUID_Unload, nullptr, CLSCTX_INPROC,
                                                    IID_IDirectMusicLoader, &object));
    EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC,
                                              IID_IDirectMusicPerformance, &object));
    EXPECT_EQ(nullptr, object);
    CoUninitialize(); // the second start still needs its own close
    EXPECT_EQ(S_OK, CoInitialize(nullptr)) << "COM should have closed with the last CoUninitialize";
    CoUninitialize();
}

// SDL takes its audio driver, and the file its file output writes, from the environment; a test
// that names them gives back what was there before it.
class AudioDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Saved &variable : saved) {
            const char *value = getenv(variable.name);
            variable.had = value != nullptr;
            variable.value = value ? value : "";
        }
    }
    void TearDown() override
    {
        for (const Saved &variable : saved) {
            if (variable.had)
                setenv(variable.name, variable.value.c_str(), 1);
            else
                unsetenv(variable.name);
        }
    }

    struct Saved {
        const char *name;
        bool had;
        std::string value;
    };
    Saved saved[2] = {{"SDL_AUDIODRIVER", false, ""}, {"SDL_DISKAUDIOFILE", false, ""}};
};

class MusicObjectTest : public AudioDriverTest {
protected:
    void TearDown() override
    {
        // COM closed for what follows, however far the test got.
        while (CoInitialize(nullptr) == S_FALSE) {
            CoUninitialize();
            CoUninitialize();
        }
        CoUninitialize();
        AudioDriverTest::TearDown();
    }
};

class SoundObjectTest : public AudioDriverTest {};

// The performance takes its own reference to the sound object at Init and gives it back at
// CloseDown, so either may be released first.
TEST_F(MusicObjectTest, PerformanceHoldsTheSoundUntilCloseDown)
{
    ASSERT_EQ(0, liveObjectCount);
    setenv("SDL_AUDIODRIVER", "dummy", 1); // an output every machine has
    IDirectSound *sound = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &sound, nullptr)) << SDL_GetError();
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    IDirectMusicPerformance *performance = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC,
                                     IID_IDirectMusicPerformance,
                                     reinterpret_cast<LPVOID *>(&performance)));
    EXPECT_NE(S_OK, performance->AddPort(nullptr)) << "a port before Init";
    EXPECT_EQ(S_OK, performance->Init(nullptr, sound, nullptr));
    EXPECT_EQ(S_OK, performance->AddPort(nullptr));
    EXPECT_EQ(1u, sound->Release()) << "the performance's reference is left";
    EXPECT_EQ(2, liveObjectCount);
    EXPECT_EQ(S_OK, performance->CloseDown());
    EXPECT_EQ(1, liveObjectCount) << "CloseDown kept the sound object";
    EXPECT_EQ(0u, performance->Release());
    EXPECT_EQ(0, liveObjectCount);
}

// The object comes without a device, whatever the machine has: no sound library is loaded and
// nothing is printed until the first sound is played.
TEST_F(SoundObjectTest, MakingTheObjectOpensNoDeviceAndPrintsNothing)
{
    unsetenv("SDL_AUDIODRIVER");
    HRESULT result = E_FAIL;
    Uint32 audioWhileAlive = 1;
    std::string printed = CaptureStderr([&result, &audioWhileAlive] {
        IDirectSound *sound = nullptr;
        result = DirectSoundCreate(nullptr, &sound, nullptr);
        if (sound) {
            EXPECT_EQ(DS_OK, sound->SetCooperativeLevel(nullptr, DSSCL_NORMAL));
            audioWhileAlive = SDL_WasInit(SDL_INIT_AUDIO);
            sound->Release();
        }
    });
    EXPECT_EQ(DS_OK, result);
    EXPECT_EQ(0u, audioWhileAlive);
    EXPECT_EQ("", printed);
}

// The first play opens the device (SDL's file output, written to nowhere, stands for a sound
// card every machine has); releasing the object closes it again.
TEST_F(SoundObjectTest, FirstPlayOpensTheDeviceAndReleaseClosesIt)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    IDirectSound *sound = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &sound, nullptr));
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO));
    EXPECT_TRUE(OpenSoundOutput(sound)) << SDL_GetError();
    EXPECT_NE(0u, SDL_WasInit(SDL_INIT_AUDIO));
    EXPECT_TRUE(OpenSoundOutput(sound)) << "a second play opens nothing more";
    EXPECT_EQ(0u, sound->Release());
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO));
}

// With no driver the object is still made; the first play fails, leaves audio closed, and is
// not tried again.
TEST_F(SoundObjectTest, NoDriverFailsTheFirstPlayAndLeavesAudioClosed)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    IDirectSound *sound = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &sound, nullptr));
    EXPECT_FALSE(OpenSoundOutput(sound));
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    EXPECT_FALSE(OpenSoundOutput(sound)) << "a failed open is tried again";
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO));
    EXPECT_EQ(0u, sound->Release());
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO));
}

// Nothing to be heard: a run the host table makes silent (a headless replay), even where a
// driver would open, or SDL's dummy output named by the user. A play opens no device there, and
// the object still answers as one that did.
struct Silence {
    const char *name;
    bool silentRun;
    const char *driver;
};

void PrintTo(const Silence &silence, std::ostream *out)
{
    *out << silence.name;
}

class SilentOutputTest : public AudioDriverTest, public testing::WithParamInterface<Silence> {
protected:
    void TearDown() override
    {
        InstallHost(Host());
        AudioDriverTest::TearDown();
    }
};

TEST_P(SilentOutputTest, APlayOpensNoDevice)
{
    const Silence &silence = GetParam();
    Host host;
    host.sound.silent = silence.silentRun;
    InstallHost(host);
    setenv("SDL_AUDIODRIVER", silence.driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    IDirectSound *sound = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &sound, nullptr));
    ASSERT_NE(nullptr, sound);
    EXPECT_TRUE(OpenSoundOutput(sound));
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO));
    EXPECT_EQ(0u, sound->Release());
}

INSTANTIATE_TEST_SUITE_P(Silences, SilentOutputTest, testing::Values(
    Silence{"DummyDriverNamed", false, "dummy"},
    Silence{"SilentRunWithADriverThatOpens", true, "disk"}),
    [](const testing::TestParamInfo<Silence> &info) { return std::string(info.param.name); });
