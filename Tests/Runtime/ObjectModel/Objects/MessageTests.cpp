/*
 * These tests start the object engine with extra component classes whose initialisers register
 * message handlers, then check which messages reach which component. The handlers write a line to
 * the shared Journal(), so a test clears it after building its objects and compares what a single
 * action adds. Registration happens during start-up, which is why the fixture also keeps the
 * console text from that moment. Other checks ask the message registry directly for IDs, names and
 * per-class handler bits.
 */
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

using namespace objecttest;

namespace
{
class Renderer : public Component
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Renderer, Component, 25)
public:
    static void OnLayersChanged(Object* receiver, int, MessageData&) { Note("layers " + Describe(*receiver)); }
    static void InitializeClass()
    {
        // kClassID is Renderer's own 25 here, whichever class's entry runs this initialiser, so
        // the handler belongs to the base class.
        GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChanged, 0);
    }
};

class MeshRenderer : public Renderer
{
    ORVEX_OBJECT_CLASS(MeshRenderer, Renderer, 23)
};

// Registers a handler whose parameter type contradicts the message's.
class MeshFilter : public Component
{
    ORVEX_OBJECT_CLASS(MeshFilter, Component, 33)
public:
    static void OnTransformChanged(Object*, int, MessageData&) { Note("mesh filter transform"); }
    static void OnDidAddComponent(Object*, int, MessageData& data)
    {
        // The object is used without a null check, so the message has to carry the component that
        // was added.
        Note("added " + std::string(data.GetObject()->GetClassName()));
    }
    static void InitializeClass()
    {
        // kClassIDComponent is not this message's parameter type. The next registration passes the
        // same type for a message that does take it, so one class has both a rejected and an
        // accepted handler.
        GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kClassIDComponent);
        GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponent, kClassIDComponent);
    }
};

// One function receives each forwarded message, so the ID is turned back into a name to tell them
// apart in the journal.
void ForwardToScripts(Object* receiver, int messageID, MessageData&)
{
    Note(std::string("script ") + GetMessageHandler()->MessageIDToName(messageID) + " " + Describe(*receiver));
}

// Answers for a single message only, which lets a test tell this query's answer from the
// class-wide handler bit.
bool ScriptHandles(Object*, int messageID)
{
    return messageID == kOnTriggerEnter.messageID;
}

void InitializeScripts()
{
    RegisterForwardAllMessagesHandler(ZelkorBehaviour::kClassID, &ForwardToScripts, &ScriptHandles);
}

class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        // Renderer is abstract and has no entry of its own, so its initialiser runs through the
        // entry of its concrete subclass.
        classes.push_back(ClassOf<MeshRenderer>(&Renderer::InitializeClass));
        classes.push_back(ClassOf<MeshFilter>(&MeshFilter::InitializeClass));
        // The standard classes already list ZelkorBehaviour. The forwarding tests depend on this
        // further entry, because it is the one that names InitializeScripts.
        classes.push_back(ExtraClass{ZelkorBehaviour::kClassID, &ZelkorBehaviour::RegisterClassWithBases,
                                     &InitializeScripts, nullptr});
        // The capture has to exist before the engine starts, or the mismatch report would be
        // missed. The text is kept in a member because the capture ends with this function.
        ConsoleCapture console;
        StartObjectEngine(classes);
        m_StartUpLog = console.Text();
    }
    void TearDown() override { StopObjectEngine(); }

    std::string m_StartUpLog;
};

TEST_F(MessageTest, IDsFollowTheAlphabeticalOrderOfTheNames)
{
    const MessageHandler& registry = *GetMessageHandler();
    // The 68 registered messages have IDs 0 to 67. The 69th identifier is OnDestroyedComponent,
    // which stays outside the registry with ID -1.
    EXPECT_EQ(registry.GetMessageCount(), 68);
    EXPECT_EQ(GetMessageIdentifierCount(), 69u);
    // "Force..." sorts before the "On..." names, and a name that is the beginning of another comes
    // first: OnAnimatorMove is 2, OnAnimatorMoveBuiltin 3.
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kOnAnimatorIK.messageID, 1);
    EXPECT_EQ(kOnAnimatorMove.messageID, 2);
    EXPECT_EQ(kOnAnimatorMoveBuiltin.messageID, 3);
    EXPECT_EQ(kOnWillRenderObject.messageID, 67);
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1);
    EXPECT_EQ(registry.MessageNameToID("OnDestroyedComponent"), -1);
    EXPECT_EQ(registry.MessageNameToID("OnTriggerEnter"), kOnTriggerEnter.messageID);
    EXPECT_STREQ(registry.MessageIDToName(67), "OnWillRenderObject");
    EXPECT_EQ(registry.MessageIDToParameter(kOnJointBreak.messageID), kMessageParamFloat);
    EXPECT_STREQ(registry.MessageIDToMessageIdentifier(kOnPlayerConnected.messageID).parameterClassName,
                 "NetworkPlayer");
    // Rows are indexed by class ID, so the highest one, 313, gives 314 rows, counting row 0.
    EXPECT_EQ(registry.GetClassCount(), TestTransform::kClassID + 1) << "one row per class up to the highest";
}

TEST_F(MessageTest, HandlersInheritDownTheClassTree)
{
    GameObject* gameObject = NewGameObject("Car");
    AddComponent<MeshRenderer>(*gameObject);
    Journal().clear();
    // MeshRenderer (23) has a lower ID than its base Renderer (25), so inheritance has to follow
    // the class tree and not the order of the IDs.
    gameObject->SetLayer(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"layers Car"}));
    EXPECT_TRUE(gameObject->WillHandleMessage(kOnLayersChanged));
    EXPECT_FALSE(gameObject->WillHandleMessage(kForceRecreateCollider));
}

TEST_F(MessageTest, AForwardAllHandlerTakesOnlyScriptMessages)
{
    const MessageHandler& registry = *GetMessageHandler();
    EXPECT_TRUE(registry.HasMessageCallback(ZelkorBehaviour::kClassID, kOnTriggerEnter.messageID));
    EXPECT_TRUE(registry.HasMessageCallback(ZelkorBehaviour::kClassID, kOnApplicationQuit.messageID));
    EXPECT_FALSE(registry.HasMessageCallback(ZelkorBehaviour::kClassID, kOnTransformChanged.messageID));

    GameObject* gameObject = NewGameObject("Hero");
    AddComponent<ZelkorBehaviour>(*gameObject);
    Journal().clear();
    // 56 is Collider's class ID. The object may be null because ForwardToScripts ignores the data.
    MessageData collider = MessageData::ObjectOf(nullptr, 56);
    gameObject->SendMessageToComponents(kOnTriggerEnter, collider);
    gameObject->SendMessageToComponents(kOnTransformChanged);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"script OnTriggerEnter Hero"}));
    // The can-handle query decides for forwarded messages.
    EXPECT_TRUE(gameObject->WillHandleMessage(kOnTriggerEnter));
    EXPECT_FALSE(gameObject->WillHandleMessage(kOnTriggerExit));
}

TEST_F(MessageTest, AParameterTypeMismatchIsReportedAndTheBitCleared)
{
    const std::string expected = "The message: OnTransformChanged in the class with classID: 33 uses a parameter "
                                 "type that is different from the message's parameter type: 2 != 100000.";
    // Only the sentence has to occur in the log; other start-up output may surround it.
    EXPECT_NE(m_StartUpLog.find(expected), std::string::npos) << m_StartUpLog;
    const MessageHandler& registry = *GetMessageHandler();
    EXPECT_FALSE(registry.HasMessageCallback(MeshFilter::kClassID, kOnTransformChanged.messageID));
    EXPECT_TRUE(registry.HasMessageCallback(MeshFilter::kClassID, kOnDidAddComponent.messageID));

    GameObject* gameObject = NewGameObject("Mesh");
    AddComponent<MeshFilter>(*gameObject);
    Journal().clear();
    MessageData change = MessageData::Int(1);
    gameObject->SendMessageToComponents(kOnTransformChanged, change);
    EXPECT_TRUE(Journal().empty());
    // The new component wakes first, and only then does the MeshFilter hear that it was added.
    AddComponent<Probe>(*gameObject);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake Mesh 8", "added Probe"}));
}

TEST_F(MessageTest, DeliveryToOneObjectAndToObjectsWithoutHandlers)
{
    GameObject* gameObject = NewGameObject("Plain");
    AddComponent<Probe>(*gameObject);
    Journal().clear();
    gameObject->SendMessageToComponents(kOnLayersChanged);
    MeshRenderer* renderer = NewObject<MeshRenderer>();
    MessageData none;
    SendMessageToObject(*renderer, kOnLayersChanged, none);
    SendMessageToObject(*renderer, kOnDestroyedComponent, none); // outside the registry: never sent
    // The first send adds nothing, since Probe has no handler for it. The renderer belongs to no
    // game object and so has no name, and Describe falls back to its class name.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"layers MeshRenderer"}));
}
} // namespace
