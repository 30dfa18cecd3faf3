#!/usr/bin/env python3
"""Tests of Tools/Checks/check_layers.py on small trees made here."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Tools", "Checks", "check_layers.py")


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(textwrap.dedent(text))


# Three libraries bottom-up; mid builds its subfolder Extra/ into low, and
# its own Tool/ subfolder is a program, not part of mid.
CLEAN = {
    "Tools/Checks/layers.txt": "# bottom-up\nlow\nmid\nhigh\n",
    "Low/CMakeLists.txt": "orvex_library(low FOLDERS Mid/Extra DEPS PkgConfig::ZLIB)\n",
    "Low/Low.h": "#pragma once\n#include <vector>\n",
    "Mid/CMakeLists.txt": "# the middle\norvex_library(mid EXCLUDE Extra\n              DEPS orvex_low)\n",
    "Mid/Mid.cpp": '#include "Mid/Mid.h"\n#include "Low/Low.h"\n',
    "Mid/Mid.h": "#pragma once\n",
    "Mid/Extra/Extra.h": '#pragma once\n#include "Low/Low.h"\n',
    "Mid/Tool/CMakeLists.txt": "add_executable(tool Tool.cpp)\n",
    "Mid/Tool/Tool.cpp": '#include "High/High.h"\n',
    "High/CMakeLists.txt": "orvex_library(high DEPS orvex_mid orvex_low)\n",
    "High/High.h": '#pragma once\n#include "Mid/Mid.h"\n#include "Mid/Extra/Extra.h"\n',
    "Tests/HighTests.cpp": '#include "High/High.h"\n',
}


def check_tree(files):
    """The check's status and output on a tree of these files."""
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout


# The game's shape: Game/ holds two libraries. Its own, the top, is the
# screens and the registration beside them; the model below is the second
# library, made of the folders it names alone (declared last here, so the
# folder's files go by FOLDERS_ONLY, not by the order of the calls).
GAME = {
    "Tools/Checks/layers.txt": "game_widgets\ngame_model\ngame\n",
    "Game/UIKit/CMakeLists.txt": "orvex_library(game_widgets SCRIPT SCRIPT_CLASSES)\n",
    "Game/UIKit/UI/UILabel.h": "#pragma once\n",
    "Game/CMakeLists.txt": "orvex_library(game SCRIPT SCRIPT_CLASSES EXCLUDE Data Flow\n"
                           "              DEPS orvex_game_model orvex_game_widgets)\n"
                           "orvex_library(game_model SCRIPT SCRIPT_CLASSES FOLDERS_ONLY\n"
                           "              FOLDERS Game/Data Game/Flow DEPS orvex_game_widgets)\n",
    "Game/Data/Save/SaveData.h": '#pragma once\n#include "Game/UIKit/UI/UILabel.h"\n',
    "Game/Flow/RunFlow.h": '#pragma once\n#include "Game/Data/Save/SaveData.h"\n',
    "Game/Flow/RunFlow.cpp": '#include "Game/Flow/RunFlow.h"\n',
    "Game/Screens/Hud/RunHud.h": '#pragma once\n#include "Game/Flow/RunFlow.h"\n',
    "Game/GameRegistration.cpp": '#include "Game/Screens/Hud/RunHud.h"\n#include "Game/Flow/RunFlow.h"\n',
}

# The model cut in two: the data and the run, both second libraries of
# Game/ made of the folders they name alone, the data below the run.
GAME_SPLIT = dict(GAME, **{
    "Tools/Checks/layers.txt": "game_widgets\ngame_data\ngame_run\ngame\n",
    "Game/CMakeLists.txt": "orvex_library(game SCRIPT SCRIPT_CLASSES EXCLUDE Data Flow\n"
                           "              DEPS orvex_game_run orvex_game_data orvex_game_widgets)\n"
                           "orvex_library(game_run SCRIPT SCRIPT_CLASSES FOLDERS_ONLY\n"
                           "              FOLDERS Game/Flow DEPS orvex_game_data orvex_game_widgets)\n"
                           "orvex_library(game_data SCRIPT SCRIPT_CLASSES FOLDERS_ONLY\n"
                           "              FOLDERS Game/Data DEPS orvex_game_widgets)\n",
})


class CheckLayersTest(unittest.TestCase):
    def run_check(self, changes):
        with tempfile.TemporaryDirectory() as root:
            files = dict(CLEAN)
            files.update(changes)
            make_tree(root, files)
            result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            return result.returncode, result.stdout

    def test_a_tree_whose_includes_and_deps_point_down_passes(self):
        status, output = self.run_check({})
        self.assertEqual(status, 0, output)
        self.assertIn("3 libraries", output)

    def test_every_upward_include_fails_with_its_file_and_line(self):
        status, output = self.run_check({
            "Low/Low.h": '#pragma once\n#include <vector>\n#include "Mid/Mid.h"\n',
            # Extra/ belongs to low, not to the folder it sits in.
            "Mid/Extra/Extra.h": '#pragma once\n#include "High/High.h"\n',
        })
        self.assertEqual(status, 1)
        self.assertIn("Low/Low.h:3: includes Mid/Mid.h: orvex_low (layer 1) may not include orvex_mid (layer 2)",
                      output)
        self.assertIn("Mid/Extra/Extra.h:2: includes High/High.h: orvex_low (layer 1) may not include orvex_high",
                      output)
        self.assertIn("check_layers: 2 upward", output)

    def test_a_dependency_that_points_up_fails(self):
        status, output = self.run_check({"Mid/CMakeLists.txt": "orvex_library(mid DEPS orvex_low\n  orvex_high)\n"})
        self.assertEqual(status, 1)
        self.assertIn("Mid/CMakeLists.txt: orvex_mid (layer 2) depends on orvex_high (layer 3), which is above it",
                      output)

    def test_libraries_reach_no_tests_and_the_order_names_every_library(self):
        status, output = self.run_check({
            "Mid/Mid.cpp": '#include "Mid/Mid.h"\n#include "Tests/Helpers.h"\n',
            "Other/CMakeLists.txt": "orvex_library(other)\n",
            "Tools/Checks/layers.txt": "low\nmid\nhigh\ngone\n",
        })
        self.assertEqual(status, 1)
        self.assertIn("Mid/Mid.cpp:2: includes Tests/Helpers.h: orvex_mid (layer 2) may not reach Tests/", output)
        self.assertIn("Other/CMakeLists.txt: orvex_other is not in Tools/Checks/layers.txt", output)
        self.assertIn("Tools/Checks/layers.txt: gone is no library of the build", output)


    def test_a_library_in_a_subfolder_of_a_library_above_may_not_include_up(self):
        # The game's own shape: the widget kit is a folder of the game's
        # with a library of its own, below it; the services sit below both.
        game = {
            "Tools/Checks/layers.txt": "services\ngame_widgets\ngame\n",
            "Game/Services/CMakeLists.txt": "orvex_library(services SCRIPT SCRIPT_CLASSES)\n",
            "Game/Services/Core/PathUtil.h": "#pragma once\n",
            "Game/UIKit/CMakeLists.txt": "orvex_library(game_widgets SCRIPT SCRIPT_CLASSES)\n",
            "Game/UIKit/UI/UILabel.h": '#pragma once\n#include "Game/Services/Core/PathUtil.h"\n',
            "Game/CMakeLists.txt": "orvex_library(game SCRIPT SCRIPT_CLASSES)\n",
            "Game/Data/Save/SaveData.h": '#pragma once\n#include "Game/UIKit/UI/UILabel.h"\n',
        }
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, game)
            result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        game["Game/UIKit/UI/UILabel.cpp"] = '#include "Game/UIKit/UI/UILabel.h"\n#include "Game/Data/Save/SaveData.h"\n'
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, game)
            result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn("Game/UIKit/UI/UILabel.cpp:2: includes Game/Data/Save/SaveData.h: orvex_game_widgets (layer 2) "
                      "may not include orvex_game (layer 3), which is above it", result.stdout)
        self.assertIn("check_layers: 1 upward", result.stdout)

    def test_the_games_shape_a_model_of_folders_alone_below_the_screens_passes(self):
        status, output = check_tree(GAME)
        self.assertEqual(status, 0, output)
        self.assertIn("3 libraries", output)

    def test_a_model_file_that_includes_a_screens_header_fails(self):
        status, output = check_tree(dict(GAME, **{
            "Game/Flow/RunFlow.cpp": '#include "Game/Flow/RunFlow.h"\n#include "Game/Screens/Hud/RunHud.h"\n',
        }))
        self.assertEqual(status, 1)
        self.assertIn("Game/Flow/RunFlow.cpp:2: includes Game/Screens/Hud/RunHud.h: orvex_game_model (layer 2) "
                      "may not include orvex_game (layer 3), which is above it", output)
        self.assertIn("check_layers: 1 upward", output)

    def test_the_data_below_the_run_passes_and_a_data_file_including_the_run_fails(self):
        status, output = check_tree(GAME_SPLIT)
        self.assertEqual(status, 0, output)
        self.assertIn("4 libraries", output)
        status, output = check_tree(dict(GAME_SPLIT, **{
            "Game/Data/Save/SaveData.h": '#pragma once\n#include "Game/Flow/RunFlow.h"\n',
        }))
        self.assertEqual(status, 1)
        self.assertIn("Game/Data/Save/SaveData.h:2: includes Game/Flow/RunFlow.h: orvex_game_data (layer 2) "
                      "may not include orvex_game_run (layer 3), which is above it", output)

    def test_a_call_into_an_archive_above_fails_the_link_check(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            sources = {
                "low": "int HighAnswer(void);\nint LowAnswer(void) { return HighAnswer(); }\n",
                "mid": "int LowAnswer(void);\nint MidAnswer(void) { return LowAnswer(); }\n",
                "high": "int HighAnswer(void) { return 42; }\n",
            }
            archives = []
            for name, text in sources.items():
                source = os.path.join(root, name + ".c")
                with open(source, "w", encoding="utf-8") as out:
                    out.write(text)
                subprocess.run(["cc", "-c", source, "-o", source + ".o"], check=True)
                archives.append(os.path.join(root, f"liborvex_{name}.a"))
                subprocess.run(["ar", "rcs", archives[-1], source + ".o"], check=True)
            result = subprocess.run([sys.executable, CHECK, root, "--link"] + archives, capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("liborvex_low.a: orvex_low (layer 1) uses what only orvex_high (layer 3), above it, defines: "
                      "HighAnswer", result.stdout)
        self.assertNotIn("liborvex_mid.a", result.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
