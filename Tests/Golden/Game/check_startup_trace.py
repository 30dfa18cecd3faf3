#!/usr/bin/env python3
"""The shipped game's start-up, step by step, headless.

usage: check_startup_trace.py --player P --compiler C --source Content/game --work DIR

Compiles the source tree with C (against its contract) into DIR/Data and runs
P on it (null device) twice: from a fresh data root, and from a returning
player's save (the first-launch tutorial finished). Each run logs the steps
of its start-up as the game's own classes take them ("Start-up step: ...").
The steps must come in this order: the data manager starts; the session
controller loads the static tables, completes the data manager's start-up
(its six steps, the save file the fifth, the event service started on it) and waits for the remote
configuration; the configuration's delayed first refresh starts after the
first frame and completes; the session has the data manager initialised, its
steps 1 to 8 in order (1, the first cloud synchronisation, only for a save
read from file), then the pack catalogue asked for and the required content
downloaded. No step runs twice,
each run raises nothing and reaches the title; the two downloads only a
content server gives (the pack catalogue, the content index) fail with a
log line saying what is missing and why the game goes on.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_game_run as run  # noqa: E402  (the compile, the data root, the checks)

check = run.check
FRAMES = 240
STEP = re.compile(r"Start-up step: (.*)$")
RAISED = ("Unhandled exception", "NullReferenceException", "Fatal", "is corrupted")

# The order the start-up takes; the first cloud synchronisation only for a
# save read from file.
ORDER = [
    "GameDataManager.Start",
    "SessionController.Start",
    "SessionController.Start tables",
    "GameDataManager.CompleteStartup",
    "GameDataManager.CompleteStartup.1 HandOffScoreServiceAuthentication",
    "GameDataManager.CompleteStartup.2 dataVersion",
    "GameDataManager.CompleteStartup.3 AppendDefaultListValues",
    "GameDataManager.CompleteStartup.4 RegisterServiceListener LegacyFileHelper.Process",
    "GameDataManager.CompleteStartup.5 LoadSaveFile",
    "GameDataManager.CompleteStartup.5 EventManager.Initialize",
    "GameDataManager.CompleteStartup.6 isInitialized",
    "SessionController.WaitForRemoteConfig",
    "RemoteConfig.DelayedFirstRefresh",
    "RemoteConfig.Refresh",
    "RemoteConfig.RefreshCompleted",
    "SessionController.OnRemoteConfigReady",
    "GameDataManager.Initialize",
    "GameDataManager.Initialize.1 SaveAsync true",
    "GameDataManager.Initialize.2 ApplySavedValueA ApplySavedValueB",
    "GameDataManager.Initialize.3 ApplyDeferredRowsA ApplyDeferredRowsB",
    "GameDataManager.Initialize.4 ConfigureContentFolders",
    "GameDataManager.Initialize.5 SubscribeStoreEvents",
    "GameDataManager.Initialize.6 AttachSavedPrices ConfigureCataloguePrices RebuildGroups",
    "GameDataManager.Initialize.7 CommandRowRegistry.Refresh",
    "GameDataManager.Initialize.8 UpdateMissions AddOwnedItem InitAdvertising LogStartupEvents",
    "ContentPackCatalog.RequestCatalogue",
    "RequiredContent.DownloadMissing",
]
CLOUD_SYNC = "GameDataManager.Initialize.1 SaveAsync true"


def steps_of(log):
    return [m.group(1).strip() for m in (STEP.search(line) for line in log.splitlines()) if m]


def check_run(name, log, status, returning):
    check(status == 0, f"{name}: exit status {status}")
    for text in RAISED:
        check(text not in log, f"{name}: the log holds {text!r}")
    check("Game second" in log, f"{name}: the game did not reach its title")
    steps = steps_of(log)
    expected = [step for step in ORDER if returning or step != CLOUD_SYNC]
    ordered = [step for step in steps if step in ORDER]
    check(ordered == expected, f"{name}: the start-up's steps\n  " + "\n  ".join(ordered) +
          "\ndiffer from the order\n  " + "\n  ".join(expected))
    # The required downloads end, with nothing left to fetch or with what was fetched.
    check("RequiredContent.DownloadFinished" in steps, f"{name}: the required downloads never finished")
    # Without a content server the two downloads fail; the log says what is
    # missing and why the game goes on.
    for bundle, why in (("packcatalogue.bundle", "the game goes on without downloadable packs"),
                        ("contentindex.bundle", "the game goes on with the characters it ships")):
        if re.search(r"contentDownloadFailed\s*\n\s*bundle<!--!>" + re.escape(bundle), log):
            check(re.search(re.escape(bundle) + r" did not load \(No content server is set\.\); " + re.escape(why),
                            log) is not None,
                  f"{name}: {bundle} failed to load and the log does not say why the game goes on")


def main(argv):
    parser = argparse.ArgumentParser()
    for option in ("--player", "--compiler", "--source", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args(argv)
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data")
    if not run.compile_tree(args, args.source, data):
        return run.report("")
    for name, start_save in (("fresh", None), ("returning", run.START_SAVE)):
        out_path = os.path.join(args.work, f"{name}.out")
        command = [args.player, "--data", data, "--frames", str(FRAMES), "--renderer", "null"] + run.PINS
        with open(out_path, "w") as out:
            result = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT,
                                    env=run.check_frames.environment(run.fresh_data_root(args, name, start_save)))
        with open(out_path, errors="replace") as f:
            check_run(name, f.read(), result.returncode, start_save is not None)
    return run.report("the start-up runs its steps in order, fresh and returning")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
