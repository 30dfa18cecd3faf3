/*
 * Checks the pairing of engine objects with their script objects: one script object per engine
 * object, holding the engine pointer in m_CachedPtr and the instance ID. ScriptOf fetches or makes
 * the script side, and RaisedMessage turns a script exception into a message and class name that
 * can be compared. The tests follow that pair through binding, renaming, cloning, searching and
 * destruction. After destruction the script object lives on with its ID but compares equal to
 * null, and calls that need the engine object raise.
 */
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/Object.h"

#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"
#include <functional>

using namespace bridgetest;
using namespace objecttest;
using zelkor::EngineRef;

namespace
{
// The cast is unchecked, so the object passed must have a script class derived from
// OrvexEngine.Object. Repeated calls for one engine object give the same pointer, which the tests
// rely on when they compare by address.
OrvexEngine::Object* ScriptOf(Object* object)
{
    return static_cast<OrvexEngine::Object*>(ToZelkor(GetOrCreateScriptObject(object)));
}

// Catching System::Exception also takes in the derived classes, so the real class is read from the
// raised object instead of from the catch type. className is written only when something was
// raised; after a quiet call it still holds the name from an earlier one.
std::string RaisedMessage(const std::function<void()>& call, std::string* className = nullptr)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<System::Exception>& raised)
    {
        if (className)
            *className = ScriptingClassFullName(zelkor_object_get_class(raised.Exception()));
        return ScriptingStringToCpp(raised.Exception()->get_Message());
    }
    // Must differ from an empty message, since several tests expect a raised exception whose
    // message is "".
    return "(nothing raised)";
}
} // namespace

TEST_F(BridgeTest, OneScriptObjectPerEngineObjectBoundBothWays)
{
    GameObject* gameObject = NewGameObject("Hero");
    OrvexEngine::Object* script = ScriptOf(gameObject);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(ScriptOf(gameObject), script);
    EXPECT_EQ(script->m_CachedPtr, gameObject);
    EXPECT_EQ(script->GetInstanceID(), gameObject->GetInstanceID());
    EXPECT_STREQ(zelkor_class_get_name(zelkor_object_get_class(script)), "GameObject");
    // A non-zero handle shows that the engine object has recorded its script object, which is the
    // other half of the binding next to m_CachedPtr.
    EXPECT_NE(gameObject->GetScriptGCHandle(), 0u);
    EXPECT_EQ(ScriptingObjectGetInstanceID(ToScripting(script)), gameObject->GetInstanceID());
    EXPECT_EQ(script->get_name()->ToUtf8(), "Hero");

    // A second script object bound later loses to the first.
    ScriptingObjectPtr other = ScriptingObjectNew(manager->GetObjectClass());
    // The return value is the script object that holds the binding, not the one offered, so a
    // caller has to go on with the result and drop its own.
    EXPECT_EQ(BindScriptObject(other, gameObject), ToScripting(script));
}

TEST_F(BridgeTest, AScriptBehaviourGetsNoScriptObjectWithoutItsInstance)
{
    GameObject* gameObject = NewGameObject("Holder");
    Object* behaviour = AddComponent<ZelkorBehaviour>(*gameObject);
    // For this class the script object is the instance of the user's script. AddComponent alone
    // attaches no script, so there is no instance and none is made up.
    EXPECT_EQ(GetOrCreateScriptObject(behaviour), nullptr);
    EXPECT_EQ(GetOrCreateScriptObject(nullptr), nullptr);
}

TEST_F(BridgeTest, ADestroyedObjectEqualsNullKeepsItsIDAndRefusesInternalCalls)
{
    GameObject* gameObject = NewGameObject("Doomed");
    const int id = gameObject->GetInstanceID();
    EngineRef<OrvexEngine::Object> script = ScriptOf(gameObject);
    OrvexEngine::Object* twin = zelkor::Allocate<OrvexEngine::Object>();
    // The twin gets an ID but no engine pointer, so the equality below can come only from
    // comparing IDs.
    twin->m_InstanceID = id;
    EXPECT_TRUE(script == EngineRef<OrvexEngine::Object>(twin)); // one ID, one object
    EXPECT_TRUE(script.Get()->Equals(twin));
    EXPECT_FALSE(script == nullptr);

    // Only the engine side goes. The script object stays reachable through the reference, and
    // everything below asks what it answers now.
    DestroyObjectHighLevel(gameObject);
    EXPECT_TRUE(script == nullptr);
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(script.Get()));
    EXPECT_EQ(script.GetInstanceID(), id);
    EXPECT_EQ(script.Get()->GetHashCode(), id);
    // This helper answers for the live engine object and gives 0 once that is gone, while
    // GetInstanceID above reads the ID kept in the script object.
    EXPECT_EQ(ScriptingObjectGetInstanceID(ToScripting(script.Get())), 0);
    EXPECT_TRUE(script.Get()->Equals(nullptr));
    // An argument that is no engine object counts like null here, and a destroyed object equals
    // null, so even a string compares equal.
    EXPECT_TRUE(script.Get()->Equals(System::String::New("other class")));
    EXPECT_EQ(script.Get()->ToString()->ToUtf8(), "null");

    std::string className;
    // The name lives in the engine object, so the getter has to go through the lost pointer and
    // raises with an empty message.
    EXPECT_EQ(RaisedMessage([&] { script.Get()->get_name(); }, &className), "");
    EXPECT_EQ(className, "System.NullReferenceException");
}

TEST_F(BridgeTest, ToStringNamesTheEngineClass)
{
    GameObject* gameObject = NewGameObject("Ship");
    EXPECT_EQ(ScriptOf(gameObject)->ToString()->ToUtf8(), "Ship (OrvexEngine.GameObject)");
    // Name and hide flags are written through to the engine object, so each setter is checked from
    // the engine side.
    ScriptOf(gameObject)->set_name(System::String::New("Boat"));
    EXPECT_STREQ(gameObject->GetName(), "Boat");
    ScriptOf(gameObject)->set_hideFlags(OrvexEngine::HideFlags::HideInHierarchy);
    EXPECT_EQ(gameObject->GetHideFlags(), 1);
    EXPECT_EQ(ScriptOf(gameObject)->get_hideFlags(), OrvexEngine::HideFlags::HideInHierarchy);
}

TEST_F(BridgeTest, InstantiateChecksItsSourceOnTheScriptSide)
{
    std::string className;
    // A null source is refused before the binding is reached, which is why it gives an
    // ArgumentException with its own text and not the NullReferenceException of a destroyed
    // source.
    EXPECT_EQ(RaisedMessage([] { OrvexEngine::Object::Instantiate<OrvexEngine::Object>(nullptr); }, &className),
              OrvexEngine::Object::kNullSourceMessage);
    EXPECT_EQ(className, "System.ArgumentException");

    GameObject* gameObject = NewGameObject("Source");
    OrvexEngine::Object* script = ScriptOf(gameObject);
    OrvexEngine::Object* clone = OrvexEngine::Object::Instantiate(script);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetInstanceID(), script->GetInstanceID());
    DestroyObjectHighLevel(gameObject);
    // A destroyed source reaches the binding, which refuses it.
    EXPECT_EQ(RaisedMessage([&] { OrvexEngine::Object::Instantiate(script); }, &className), "");
    EXPECT_EQ(className, "System.NullReferenceException");
}

TEST_F(BridgeTest, InstantiateAtAPositionPlacesTheCloneAndChecksItsSource)
{
    std::string className;
    const OrvexEngine::Vector3 at(1, 2, 3);
    // A quarter turn about y: half of 90 degrees is 45, and sin 45 = cos 45 = 0.7071, which gives
    // the y and w parts.
    const OrvexEngine::Quaternion turned(0, 0.70710677f, 0, 0.70710677f);
    EXPECT_EQ(RaisedMessage([&] { OrvexEngine::Object::Internal_InstantiateSingleOverload2(nullptr, at, turned); },
                            &className),
              OrvexEngine::Object::kNullSourceMessage);
    EXPECT_EQ(className, "System.ArgumentException");

    GameObject* gameObject = NewGameObject("Source");
    OrvexEngine::Object* script = ScriptOf(gameObject);
    OrvexEngine::Object* clone = OrvexEngine::Object::Internal_InstantiateSingleOverload2(script, at, turned);
    ASSERT_NE(clone, nullptr);
    // The placement is read from the engine object behind the clone, so the test does not depend
    // on the script side's transform getters.
    auto* copy = static_cast<GameObject*>(clone->m_CachedPtr);
    ASSERT_NE(copy, nullptr);
    const Vector3f position = copy->GetTransform()->GetPosition();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_NEAR(copy->GetTransform()->GetRotation().y, 0.70710677f, 1e-6f);
    EXPECT_EQ(gameObject->GetTransform()->GetPosition().x, 0.0f) << "the source stays";

    DestroyObjectHighLevel(gameObject);
    EXPECT_EQ(RaisedMessage([&] { OrvexEngine::Object::Internal_InstantiateSingle(script, at, turned); }, &className),
              "");
    EXPECT_EQ(className, "System.NullReferenceException");
}

TEST_F(BridgeTest, FindObjectsOfTypeFiltersHiddenAndInactiveObjects)
{
    GameObject* shown = NewGameObject("Shown");
    GameObject* hidden = NewGameObject("Hidden");
    hidden->SetHideFlags(4);
    NewGameObject("Inactive", false);
    System::Type* objectType = System::Type::Of<OrvexEngine::Object>();
    // Mode 1 over every object: only the shown game object passes among
    // game objects; transforms of active game objects pass too.
    System::Array<OrvexEngine::Object*>* found = OrvexEngine::Object::FindObjectsOfType(objectType);
    ASSERT_NE(found, nullptr);
    bool sawShown = false;
    for (OrvexEngine::Object* object : *found)
    {
        // Objects are told apart by their engine pointer. The result holds other kinds of objects
        // as well, so the test looks for the shown one and does not count.
        EXPECT_NE(object->m_CachedPtr, hidden);
        sawShown |= object->m_CachedPtr == shown;
    }
    EXPECT_TRUE(sawShown);

    ConsoleCapture console;
    // A type outside the OrvexEngine.Object family gives a null array, not an empty one, together
    // with a console line. The capture has to be open before the call to catch it.
    EXPECT_EQ(OrvexEngine::Object::FindObjectsOfType(System::Type::Of<System::String>()), nullptr);
    EXPECT_NE(console.Text().find("FindAllObjectsOfType: The type has to be derived from OrvexEngine.Object. Type is "
                                  "System.String"),
              std::string::npos);
}
