#!/usr/bin/env python3
"""Tests of Tools/Checks/check_player_steps.py on step tables written here."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Tools", "Checks",
                     "check_player_steps.py")

STEPS = """\
step  0 frame    FrameStartA                    owner none               empty                        -
step  4 frame    WebStreams                     owner orvex_core         filled by orvex_core         UpdateAllWebStreams
step  5 frame    TextureUploads                 owner orvex_textures     empty                        Texture2D::ProcessPendingUploads
step 63 clean-up NetworkQuit                    owner orvex_networking   empty                        NetworkManager::Quit
service  0 GraphicsDevice               owner orvex_gfxdevice    filled by orvex_gfxdevice    GfxDevice::IsDeviceValid
"""


class CheckPlayerStepsTest(unittest.TestCase):
    def run_check(self, steps, symbols):
        with tempfile.TemporaryDirectory() as folder:
            steps_path = os.path.join(folder, "steps.txt")
            symbols_path = os.path.join(folder, "symbols.txt")
            with open(steps_path, "w") as f:
                f.write(steps)
            with open(symbols_path, "w") as f:
                f.write("\n".join(symbols) + "\n")
            return subprocess.run([sys.executable, CHECK, "--steps-file", steps_path, "--symbols-file", symbols_path],
                                  capture_output=True, text=True)

    def test_steps_of_unbuilt_functions_may_stay_empty(self):
        result = self.run_check(STEPS, ["UpdateAllWebStreams", "GfxDevice::IsDeviceValid"])
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("5 steps and services, 2 filled, 0 problems", result.stdout)

    def test_an_empty_step_whose_function_is_built_fails(self):
        result = self.run_check(STEPS, ["Texture2D::ProcessPendingUploads"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("step 5 TextureUploads is empty, but Texture2D::ProcessPendingUploads is built", result.stdout)
        self.assertNotIn("FrameStartA", result.stdout)

    def test_a_step_filled_by_another_library_fails(self):
        result = self.run_check(STEPS.replace("filled by orvex_core", "filled by orvex_player"), [])
        self.assertEqual(result.returncode, 1)
        self.assertIn("step 4 WebStreams was filled by orvex_player, not by its owner orvex_core", result.stdout)

    def test_no_table_fails(self):
        self.assertEqual(self.run_check("nothing here\n", []).returncode, 1)

    def test_parameters_and_templates_are_cut_from_symbols(self):
        sys.path.insert(0, os.path.dirname(CHECK))
        import check_player_steps
        self.assertEqual(check_player_steps.strip_parameters("Texture2D::ProcessPendingUploads()"),
                         "Texture2D::ProcessPendingUploads")
        self.assertEqual(check_player_steps.strip_parameters("Pool<std::pair<int, int> >::Take(int)"),
                         "Pool<std::pair<int, int> >::Take")


if __name__ == "__main__":
    unittest.main()
