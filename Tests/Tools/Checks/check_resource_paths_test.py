#!/usr/bin/env python3
"""Tests of Tools/Checks/check_resource_paths.py on small trees made here."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Tools", "Checks",
                     "check_resource_paths.py")

SHIPPED = {
    "Content/game/resources/UI/Atlas.json": "{}",
    "Content/game/resources/Regions/region.coast.json": "{}",
    "Content/game/text/credits.json": "{}",
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**SHIPPED, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckResourcePathsTest(unittest.TestCase):
    def test_each_form_of_a_fixed_path_is_checked_and_a_built_one_is_left_out(self):
        # (source files, faults expected): a literal, a function, a field a
        # derived class sets, a constant; a shipped path with a dot and one
        # of another case; a joined path.
        cases = [
            ({"Game/A.cpp": 'void A::F() { Resources::Load<GameObject>(ZSTR("UI/Atlas")); }'}, []),
            ({"Game/A.cpp": 'void A::F() { Resources::Load<GameObject>(ZSTR("UI/Missing")); }'}, ["UI/Missing"]),
            ({"Game/A.h": 'struct A { static System::String* P() { return ZSTR("UI/Gone"); } };',
              "Game/A.cpp": '#include "Game/A.h"\nvoid A::F() { ResourceUtil::Load(P()); }'}, ["UI/Gone"]),
            ({"Game/B.h": 'class B { static System::String* P() { return ZSTR("ui/atlas"); } };',
              "Game/A.cpp": 'void A::F() { ResourceUtil::LoadOfType(B::P(), type); }'}, []),
            ({"Game/Base.h": 'class Base { System::String* prefabPath; };',
              "Game/Base.cpp": 'void Base::F() { Resources::Load<GameObject>(prefabPath); }',
              "Game/Derived.cpp": '#include "Game/Base.h"\nvoid D::Ctor() { prefabPath = ZSTR("UI/Derived"); }',
              "Game/Other.cpp": 'void O::Ctor() { prefabPath = ZSTR("UI/Unrelated"); }'}, ["UI/Derived"]),
            ({"Game/A.h": 'static constexpr const char* kName = "credit";',
              "Game/A.cpp": 'void A::F() { ResourceUtil::LoadOfType(System::String::New(kName), t); }'}, ["credit"]),
            ({"Game/A.cpp": 'void A::F() { Resources::LoadByPath(ZSTR("Regions/region.coast")); }'}, []),
            ({"Game/A.cpp": 'void A::F() { Resources::Load<GameObject>(String::Concat(ZSTR("UI/"), n)); }'}, []),
        ]
        for files, faults in cases:
            with self.subTest(files=files):
                status, out = run(files)
                self.assertEqual(status, 1 if faults else 0, out)
                for fault in faults:
                    self.assertIn(f": {fault} is loaded but not shipped", out)
                self.assertEqual(out.count("is loaded but not shipped"), len(faults), out)


if __name__ == "__main__":
    unittest.main()
