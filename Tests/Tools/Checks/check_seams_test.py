#!/usr/bin/env python3
"""Tests of Tools/Checks/check_seams.py on small trees made here."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Tools", "Checks", "check_seams.py")

HEADER = "# Seams\n\n| Seam | Where | Replaced by | Asked for by |\n|---|---|---|---|\n"
# The rows live in a fixture of their own (one per line after its prose).
FIXTURE_ROWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "seams", "rows.md")
with open(FIXTURE_ROWS, encoding="utf-8") as fixture:
    FIXTURE_LINES = [line.rstrip("\n") for line in fixture if line.startswith("| ")]
ROWS = FIXTURE_LINES[:3]
STALE_MEMBER_ROW = FIXTURE_LINES[3]
STOCK_REASON = FIXTURE_LINES[4]


def last_column(row):
    return row.rsplit("|", 2)[1].strip()

# A clean tree: two seam files (one named for what it is, beside what it
# stands for), one comment, each with its row; a class named like the
# runner outside its namespace does not count.
CLEAN = {
    "Audio/MixerSeam.h": "#pragma once\nstruct MixerSeam\n{\n    int volume;\n};\n",
    "Audio/Manager.cpp": "void Update()\n{\n    // reverb zones are not built yet\n}\n",
    "Audio/Plain.cpp": "// The mixer is ready; nothing here is missing.\nclass Mixer;\n",
    "Game/Track/RunnerStandIn.h": "namespace Quen\n{\nclass Runner\n{\n};\n}\n",
    "Other/Runner.h": "namespace Elsewhere\n{\nclass Runner\n{\n};\n}\n",
    "Docs/Notes.md": "Shadows are not built yet (prose is not read).\n",
}


def make_tree(root, files):
    for path, text in files.items():
        if text is None:
            continue
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class CheckSeamsTest(unittest.TestCase):
    def run_check(self, changes=None, rows=None):
        files = dict(CLEAN)
        files.update(changes or {})
        files.setdefault("SEAMS.md", HEADER + "\n".join(ROWS if rows is None else rows) + "\n")
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            return result.returncode, result.stdout

    def test_a_tree_whose_seams_are_all_listed_passes(self):
        status, output = self.run_check()
        self.assertEqual(status, 0, output)
        self.assertIn("check_seams: 3 row(s)", output)

    def test_an_unlisted_seam_file_or_not_built_yet_comment_fails(self):
        status, output = self.run_check({
            "Game/Services/Ads/Seams/Banner.h": "class Banner {};\n",
            "Video/PlayerSeam.cpp": "int x;\n",
            "Video/Player.cpp": "int y; // the decoder does not exist yet\n",
            "Video/Build.cmake": "# Filters: not in the tree yet\n",
            "Video/Text.cpp": 'const char* kText = "not built yet";\n',
        })
        self.assertEqual(status, 1)
        self.assertIn("Game/Services/Ads/Seams/Banner.h: seam file not in SEAMS.md", output)
        self.assertIn("Video/PlayerSeam.cpp: seam file not in SEAMS.md", output)
        self.assertIn("Video/Player.cpp:1: not in SEAMS.md: // the decoder does not exist yet", output)
        self.assertIn("Video/Build.cmake:1: not in SEAMS.md: # Filters: not in the tree yet", output)
        self.assertNotIn("Video/Text.cpp", output, "a string is no comment")
        self.assertIn("check_seams: 4 fault(s)", output)

    def test_a_seam_whose_class_is_defined_elsewhere_fails(self):
        status, output = self.run_check({
            "Audio/Mixer.h": "#pragma once\nclass Mixer final : public Object\n{\n};\n",
            "Game/Run/Runner.h": "namespace Quen\n{\nclass Runner\n{\n};\n}\n",
        })
        self.assertEqual(status, 1)
        self.assertIn("Audio/MixerSeam.h stands for Mixer, which Audio/Mixer.h defines", output)
        self.assertIn("Game/Track/RunnerStandIn.h stands for Quen::Runner, which Game/Run/Runner.h defines", output)
        self.assertNotIn("Audio/Plain.cpp", output, "a declaration is no definition")

    def test_stale_rows_fail(self):
        status, output = self.run_check({
            "Audio/MixerSeam.h": None,
            "Audio/Manager.cpp": "void Tick()\n{\n}\n",
        }, rows=ROWS[:2] + [STALE_MEMBER_ROW] + ROWS[2:])
        self.assertEqual(status, 1)
        self.assertIn('SEAMS.md:5: "reverb zones are not built yet" is no longer in Audio/Manager.cpp', output)
        self.assertIn("SEAMS.md:5: Update is no longer in Audio/Manager.cpp", output)
        self.assertIn("SEAMS.md:6: Audio/MixerSeam.h does not exist (stale row)", output)
        self.assertIn("SEAMS.md:7: Volume is no longer in Audio/Plain.cpp", output)
        self.assertIn("check_seams: 4 fault(s)", output)

    def test_rows_are_sorted_by_path_and_seam_files_name_what_they_stand_for(self):
        status, output = self.run_check(rows=[ROWS[1].replace("stands for `Mixer`", "a mixer"), ROWS[0], ROWS[2]])
        self.assertEqual(status, 1)
        self.assertIn("SEAMS.md:6: rows are sorted by path: Audio/Manager.cpp comes before Audio/MixerSeam.h", output)
        self.assertIn("SEAMS.md:5: names no class it stands for", output)

    def test_a_landed_replacement_is_a_notice_quoting_its_row(self):
        status, output = self.run_check({"Audio/Mixer.h": "class Mixer\n{\n};\n"},
                                        rows=[ROWS[0], ROWS[1].replace("stands for", "landed:"), ROWS[2]])
        self.assertEqual(status, 0, output)
        self.assertIn("notice: SEAMS.md:6: Audio/MixerSeam.h stands in for Mixer, which has landed; the row says"
                      ' "%s"' % last_column(ROWS[1]), output)

    def test_a_row_without_the_asking_part_and_its_reason_fails(self):
        old_form = ROWS[0].rsplit("|", 2)[0] + "| no open issue builds it |"
        no_reason = ROWS[1].rsplit("|", 2)[0] + STOCK_REASON
        no_part = ROWS[2].rsplit("|", 2)[0] + "| the runner's Parts ask for it; none has a step |"
        status, output = self.run_check(rows=[old_form, no_reason, no_part])
        self.assertEqual(status, 1)
        self.assertIn('SEAMS.md:5: the last column names the Part that asks for the thing and why no Part specifies'
                      ' more ("Part N.M asks for it; <why>"), not "no open issue builds it"', output)
        self.assertIn('SEAMS.md:6: the last column names the Part that asks for the thing and why no Part specifies'
                      ' more ("Part N.M asks for it; <why>"): "no Part specifies it" gives no reason', output)
        self.assertIn('SEAMS.md:7: the last column names the Part', output)
        self.assertIn("check_seams: 3 fault(s)", output)


if __name__ == "__main__":
    unittest.main()
