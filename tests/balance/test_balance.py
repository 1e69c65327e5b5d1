"""Tests of scripts/balance: the figures it draws from players' reports, shards merged into one
study, and its refusal of a data directory the game cannot use."""

import gzip
import importlib.machinery
import importlib.util
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(ROOT, "scripts", "balance")
LANERUSH = os.environ.get("LANERUSH_BIN", os.path.join(ROOT, "build", "dev", "src", "app", "lanerush"))


def load_script():
    loader = importlib.machinery.SourceFileLoader("balance_script", SCRIPT)
    spec = importlib.util.spec_from_loader("balance_script", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


balance = load_script()


def run(distance, balance_after, *, cause="traffic", pattern=14, grid="010/000/000/000", heli="not reached",
        difficulty=0, duration=10.0, level=1, rank=0, missions=(1, 2), completed=(), purchases=(), coins=0,
        previous=(0, ""), video=0):
    return {"distance": distance, "coins": coins, "sapphires": 0, "boosts": 0, "cones": 0, "crashed": True,
            "previousPattern": previous[0], "previousPatternGrid": previous[1], "videoCoins": video,
            "helicopter": heli, "experience": distance, "tallied": True, "level": level, "rank": rank,
            "shownBalance": balance_after, "storedBalance": balance_after, "cause": cause,
            "pattern": pattern if cause == "traffic" else 0, "patternGrid": grid if cause == "traffic" else "",
            "section": "Missiles" if cause == "rocket" else "CarDodgeCar", "heliDifficulty": difficulty,
            "duration": duration, "missions": [{"id": m, "type": f"Type{m}"} for m in missions],
            "missionsCompleted": list(completed), "purchases": list(purchases)}


STEERING_1 = {"kind": "upgrade", "id": 1, "name": "Steering", "level": 1, "price": 100, "currency": "Coin"}
COMMUTER = {"kind": "car", "id": 1, "name": "Commuter", "level": 0, "price": 250, "currency": "Coin"}
CATALOG = {
    "heliWindow": [1200, 7000],
    "upgrades": [{"id": 1, "name": "Steering", "currency": "Coin", "missionPointsRequired": 0, "prices": [100, 200]},
                 {"id": 3, "name": "Gem Magnet", "currency": "Sapphire", "missionPointsRequired": 0, "prices": [3]}],
    "cars": [{"id": 0, "name": "Rookie", "price": 0, "requiredLevel": 1, "requiredReset": 0, "unlockableWithAd": False},
             {"id": 1, "name": "Commuter", "price": 250, "requiredLevel": 1, "requiredReset": 0, "unlockableWithAd": False},
             {"id": 2, "name": "Sunny", "price": 0, "requiredLevel": 5, "requiredReset": 0, "unlockableWithAd": True}],
}
P16, P17 = (16, "000/001/000/001"), (17, "000/000/100/000/000")
# Three players of skill 1 with two runs each, and one of skill 0.5, with figures worked out by
# hand in the tests below.
PLAYERS = [
    {"tuning": "A", "skill": 1.0, "player": 0, "seed": 1, "profile": {}, "runs": [
        run(1000, 60, duration=30, level=3, completed=[2], previous=P16),
        run(3000, 160, pattern=17, grid="000/000/100/000/000", heli="survived", duration=90, level=6,
            missions=(1, 2), completed=[1], purchases=[STEERING_1], video=90)]},
    {"tuning": "A", "skill": 1.0, "player": 1, "seed": 2, "profile": {}, "runs": [
        run(200, 20, duration=10, level=1, previous=P16),
        run(2000, 130, cause="rocket", heli="attack", difficulty=1, duration=60, level=2, completed=[2])]},
    {"tuning": "A", "skill": 1.0, "player": 2, "seed": 3, "profile": {}, "runs": [
        run(600, 100, pattern=16, grid="000/001/000/001", duration=20, level=2, completed=[1]),
        run(400, 260, duration=15, level=3, missions=(2, 7), purchases=[COMMUTER], previous=P17)]},
    {"tuning": "A", "skill": 0.5, "player": 0, "seed": 1, "profile": {}, "runs": [
        run(100, 5, duration=5), run(300, 15, duration=8)]},
]
STUDY = {"players": 3, "runs": 2, "skills": [0.5, 1.0], "seed": 1, "tunings": {"A": "/data"},
         "catalogs": {"A": CATALOG}, "shard": [1, 1]}


class Aggregation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.summary = balance.summarize(STUDY, [dict(p) for p in PLAYERS])
        cls.expert = cls.summary["tunings"]["A"]["skills"]["1"]
        cls.half = cls.summary["tunings"]["A"]["skills"]["0.5"]

    def test_distances_survival_and_growth(self):
        d = self.expert["distance"]
        self.assertEqual((d["median"], d["p25"], d["p75"], d["mean"], d["max"]), (800, 450, 1750, 1200, 3000))
        self.assertEqual(self.half["distance"]["median"], 200, "each skill from its own players")
        s = self.expert["survival"]
        alive = dict(zip(s["distance"], s["alive"]))
        self.assertEqual(alive[0], 1.0)
        self.assertAlmostEqual(alive[500], 4 / 6, places=4)
        self.assertEqual(alive[3000], 0.0)
        self.assertEqual([r["median"] for r in self.expert["distanceByRun"]], [600, 2000])

    def test_what_ends_runs(self):
        c = self.expert["causes"]
        self.assertEqual((c["traffic"]["crashes"], c["rocket"]["crashes"]), (5, 1))
        self.assertEqual(self.expert["crashSections"], {"CarDodgeCar": 5, "Missiles": 1})
        top = self.expert["patterns"][0]
        self.assertEqual((top["pattern"], top["crashes"], top["share"]), (14, 3, 0.5))
        self.assertEqual([p["pattern"] for p in self.expert["patterns"]], [14, 16, 17], "ties by number")
        self.assertEqual(balance.pattern_label(15, "000/101/000"), "#15 X.X")

    def test_the_pattern_laid_before_the_deadliest(self):
        pat = self.expert["headline"]["deadliestPattern"]
        self.assertEqual((pat["pattern"], pat["previous"], pat["previousGrid"]), (14, 16, "000/001/000/001"))
        self.assertAlmostEqual(pat["previousShare"], 2 / 3, places=4, msg="two of its three crashes came after #16")
        pairs = [(p["previous"], p["pattern"], p["crashes"]) for p in self.expert["patternPairs"]]
        self.assertEqual(pairs[0], (16, 14, 2))
        self.assertIn((17, 14, 1), pairs)
        self.assertIn((0, 16, 1), pairs, "nothing known before it")

    def test_run_length_tripling_and_sample_sizes(self):
        self.assertEqual(self.expert["seconds"]["median"], 25, "runs of 10, 15, 20, 30, 60 and 90 s")
        self.assertEqual(self.expert["headline"]["medianSeconds"], 25)
        e = self.expert["economy"]
        self.assertAlmostEqual(e["runsTripledShare"], 1 / 6, places=4)
        self.assertAlmostEqual(e["videoCoinsPerRunMean"], 15, places=2)
        second = e["coinsByRun"][1]
        self.assertEqual((second["median"], second["withoutVideoMedian"], second["videoMean"]), (110, 110, 30))
        self.assertEqual(e["coinsByRun"][1]["players"], 3)
        self.assertEqual([r["players"] for r in self.expert["distanceByRun"]], [3, 3])

    def test_a_failed_player_is_counted_not_figured(self):
        failed = {"tuning": "A", "skill": 0.5, "player": 1, "seed": 2, "failed": "status 1", "runs": [], "profile": {}}
        half = balance.summarize(STUDY, [dict(p) for p in PLAYERS] + [failed])["tunings"]["A"]["skills"]["0.5"]
        self.assertEqual((half["players"], half["failedPlayers"], half["runs"]), (1, 1, 2))
        self.assertEqual(half["distance"]["median"], 200)

    def test_walls_per_minute_and_the_tightest_stretch(self):
        def fair(r, walls, worst):
            return {**r, "walls": walls, "stretches": 5, "worstStretch": worst}
        wall = {"time": 41.0, "distance": 2185, "slackMs": 6}
        shut = {"time": 12.5, "distance": 480, "slackMs": -1}
        players = [
            {"seed": 7, "runs": [fair(run(1000, 0, duration=60), [wall], wall),
                                 fair(run(500, 0, duration=30), [], {"time": 9.0, "distance": 300, "slackMs": 80})]},
            {"seed": 8, "runs": [fair(run(900, 0, duration=30), [shut], shut),
                                 run(100, 0, duration=999)]},  # a report from before the check: not counted
        ]
        road = balance.road_fairness(players)
        self.assertEqual((road["runs"], road["walls"], road["impassable"], road["minutes"]), (3, 2, 1, 2.0))
        self.assertEqual(road["wallsPerMinute"], 1.0)
        self.assertEqual(road["worst"], {"seed": 8, **shut}, "a stretch nothing gets through is the worst")
        self.assertIn("1.00 (2 in 2.0 min; tightest: seed 8 at 12.5 s, 480 m, impassable)", balance.road_line(road))
        clean = balance.road_fairness([{"seed": 1, "runs": [fair(run(10, 0, duration=60), [], None)]}])
        self.assertEqual((clean["wallsPerMinute"], clean["worst"]), (0.0, None))

    def test_economy_and_runs_to_afford(self):
        e = self.expert["economy"]
        self.assertEqual([r["median"] for r in e["coinsByRun"]], [60, 110], "balance rise since the garage")
        self.assertEqual([r["median"] for r in e["balanceByRun"]], [60, 160])
        items = {i["name"]: i for i in e["items"]}
        self.assertEqual(list(items), ["Steering 1", "Steering 2", "Commuter"], "coin items by price")
        self.assertEqual(items["Steering 1"]["runsToAfford"], 2)
        self.assertIsNone(items["Steering 2"]["runsToAfford"], "two of three players never earned 200")
        self.assertAlmostEqual(items["Steering 2"]["shareAfforded"], 1 / 3, places=4)
        self.assertEqual(items["Steering 1"]["boughtAtRunMedian"], 2)
        self.assertEqual(items["Commuter"]["boughtAtRunMedian"], 2)
        h = self.expert["headline"]
        self.assertEqual((h["firstUpgrade"]["name"], h["firstUpgrade"]["runsToAfford"]), ("Steering 1", 2))
        self.assertEqual(h["firstCar"]["name"], "Commuter")
        self.assertIsNone(h["firstCar"]["runsToAfford"])

    def test_helicopter_and_progression(self):
        heli = self.expert["helicopter"]
        self.assertEqual(heli["byDifficulty"]["0"], {"runs": 5, "reached": 1, "survived": 1, "reachedShare": 0.2,
                                                     "survivedShareOfReached": 1.0})
        self.assertEqual(heli["byDifficulty"]["1"]["survivedShareOfReached"], 0.0)
        self.assertAlmostEqual(heli["playersReachedShare"], 2 / 3, places=4)
        self.assertAlmostEqual(heli["playersSurvivedShare"], 1 / 3, places=4)
        p = self.expert["progression"]
        self.assertEqual([r["level"] for r in p], [2, 3])
        self.assertEqual([r["minutesPlayed"] for r in p], [0.33, 1.17])

    def test_missions_by_template(self):
        m = {t["id"]: t for t in self.expert["missions"]}
        self.assertEqual((m[1]["drawn"], m[1]["completed"], m[1]["runsToCompleteMedian"]), (3, 2, 1.5))
        # Completed in its first run, drawn again the next: two missions of the one template.
        self.assertEqual((m[2]["drawn"], m[2]["completed"], m[2]["completionRate"]), (4, 2, 0.5))
        self.assertEqual((m[7]["drawn"], m[7]["completed"], m[7]["runsToCompleteMedian"]), (1, 0, None))

    def test_comparison_table_takes_b_minus_a(self):
        b = [dict(p, tuning="B", runs=[dict(r, distance=r["distance"] * 2) for r in p["runs"]]) for p in PLAYERS]
        study = dict(STUDY, tunings={"A": "/a", "B": "/b"}, catalogs={"A": CATALOG, "B": CATALOG})
        summary = balance.summarize(study, [dict(p) for p in PLAYERS] + b)
        row = summary["differences"]["1"]["medianDistance"]
        self.assertEqual((row["A"], row["B"], row["B-A"]), (800, 1600, 800))

    def test_page_and_plots_are_written_for_offline_reading(self):
        with tempfile.TemporaryDirectory() as out:
            balance.write_report(out, dict(STUDY, timing={"wallSeconds": 1, "cpuSeconds": 2, "jobs": 1, "runs": 8}),
                                 [dict(p) for p in PLAYERS])
            with open(os.path.join(out, "index.html")) as f:
                page = f.read()
            for png in ("survival", "distance_by_run", "what_ends_runs", "economy", "runs_to_afford", "progression",
                        "helicopter", "missions"):
                self.assertIn(f'src="{png}.png"', page)
                with open(os.path.join(out, png + ".png"), "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
            self.assertNotIn("http", page.replace('"http-equiv', ""), "nothing fetched from the network")
            self.assertIn("800 m", page)


def balance_cli(*args):
    return subprocess.run([SCRIPT, *args, "--lanerush", LANERUSH], capture_output=True, text=True, timeout=900)


@unittest.skipUnless(os.access(LANERUSH, os.X_OK), "needs the lanerush program (LANERUSH_BIN)")
class Merge(unittest.TestCase):
    def test_shards_merged_equal_one_whole_run(self):
        with tempfile.TemporaryDirectory() as tmp:
            common = ["--players", "2", "--runs", "2", "--skill", "0.2", "--seed", "5", "--jobs", "2"]
            whole = balance_cli(*common, "--out", os.path.join(tmp, "whole"))
            self.assertEqual(whole.returncode, 0, whole.stderr)
            for k in (1, 2):
                shard = balance_cli(*common, "--shard", f"{k}/2", "--out", os.path.join(tmp, f"s{k}"))
                self.assertEqual(shard.returncode, 0, shard.stderr)
                self.assertFalse(os.path.exists(os.path.join(tmp, f"s{k}", "index.html")), "a shard is partial")
            merged = balance_cli("--merge", os.path.join(tmp, "s1"), os.path.join(tmp, "s2"),
                                 "--out", os.path.join(tmp, "merged"))
            self.assertEqual(merged.returncode, 0, merged.stderr)
            def read(d):
                with open(os.path.join(tmp, d, "summary.json")) as f:
                    return json.load(f)
            self.assertEqual(read("merged"), read("whole"))
            self.assertEqual(read("whole")["tunings"]["A"]["skills"]["0.2"]["runs"], 4)
            def players(d):
                with gzip.open(os.path.join(tmp, d, "players.jsonl.gz")) as f:
                    return f.read()
            self.assertEqual(players("merged"), players("whole"))
            self.assertTrue(os.path.exists(os.path.join(tmp, "merged", "index.html")))

            # Shards of another tuning or another build of the game are refused, naming it.
            other = os.path.join(tmp, "other-data")
            shutil.copytree(os.path.join(ROOT, "data"), other)
            with open(os.path.join(other, "run.json")) as f:
                tuning = json.load(f)
            tuning["road"]["chances"]["coin"] += 1
            with open(os.path.join(other, "run.json"), "w") as f:
                json.dump(tuning, f)
            b2 = balance_cli(*common, "--data", other, "--shard", "2/2", "--out", os.path.join(tmp, "b2"))
            self.assertEqual(b2.returncode, 0, b2.stderr)
            rebuilt = os.path.join(tmp, "rebuilt")
            shutil.copytree(os.path.join(tmp, "s2"), rebuilt)
            with open(os.path.join(rebuilt, "study.json")) as f:
                study = json.load(f)
            study["program"] = "0" * 64
            with open(os.path.join(rebuilt, "study.json"), "w") as f:
                json.dump(study, f)
            for second, message in ((os.path.join(tmp, "b2"), "(tuning A differs: its data " + other),
                                    (rebuilt, "played by different builds of the game")):
                refused = balance_cli("--merge", os.path.join(tmp, "s1"), second, "--out", os.path.join(tmp, "mixed"))
                self.assertEqual(refused.returncode, 2, refused.stderr)
                self.assertIn(message, refused.stderr)
                self.assertFalse(os.path.exists(os.path.join(tmp, "mixed", "summary.json")))

            # Data folders are named relative to the study, wherever it was made.
            with open(os.path.join(tmp, "merged", "study.json")) as f:
                self.assertEqual(json.load(f)["tunings"]["A"], os.path.relpath(os.path.join(ROOT, "data"), os.path.join(tmp, "merged")))
            self.assertNotIn(tmp, json.dumps(read("merged")["study"]))

            # An incomplete or doubled set of shards is refused, not reported.
            for dirs, message in (([os.path.join(tmp, "s1")], "shards missing: 2/2"),
                                  ([os.path.join(tmp, "s1"), os.path.join(tmp, "s1")], "both shard 1/2"),
                                  ([os.path.join(tmp, "s1"), os.path.join(tmp, "whole")], "shard of")):
                bad = balance_cli("--merge", *dirs, "--out", os.path.join(tmp, "bad"))
                self.assertEqual(bad.returncode, 2)
                self.assertIn(message, bad.stderr)


FLAKY_GAME = """#!/bin/sh
# The game, except that seed 6 always fails and seed 7 fails the first time it is played.
case " $* " in
  *" --seed 6 "*) echo "lanerush: made to fail" >&2; exit 3 ;;
  *" --seed 7 "*) if [ ! -e "$MARK" ]; then : > "$MARK"; echo "lanerush: made to fail once" >&2; exit 3; fi ;;
esac
exec "$LANERUSH_REAL" "$@"
"""


@unittest.skipUnless(os.access(LANERUSH, os.X_OK), "needs the lanerush program (LANERUSH_BIN)")
class Failures(unittest.TestCase):
    def test_a_failed_player_is_retried_then_recorded_and_the_rest_kept(self):
        with tempfile.TemporaryDirectory() as tmp:
            game = os.path.join(tmp, "lanerush")
            with open(game, "w") as f:
                f.write(FLAKY_GAME)
            os.chmod(game, 0o755)
            env = dict(os.environ, LANERUSH_REAL=LANERUSH, MARK=os.path.join(tmp, "failed-once"))
            out = os.path.join(tmp, "out")
            done = subprocess.run([SCRIPT, "--players", "3", "--runs", "1", "--skill", "0.2", "--seed", "5", "--jobs", "3",
                                   "--out", out, "--lanerush", game], env=env, capture_output=True, text=True, timeout=600)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("player with seed 6 at skill 0.2 failed, recorded as failed: the game stopped with status 3: "
                          "lanerush: made to fail", done.stderr)
            self.assertNotIn("seed 7", done.stderr, "a second attempt saved it")
            self.assertIn("1 players failed", done.stderr)
            with gzip.open(os.path.join(out, "players.jsonl.gz"), "rt") as f:
                players = {p["seed"]: p for p in map(json.loads, f)}
            self.assertEqual(sorted(players), [5, 6, 7], "every player recorded once")
            self.assertTrue(players[6]["failed"])
            self.assertEqual(len(players[7]["runs"]), 1)
            with open(os.path.join(out, "summary.json")) as f:
                figures = json.load(f)["tunings"]["A"]["skills"]["0.2"]
            self.assertEqual((figures["players"], figures["failedPlayers"], figures["runs"]), (2, 1, 2))
            self.assertTrue(os.path.exists(os.path.join(out, "index.html")))

    def test_default_jobs_follow_the_cpus_the_process_may_use(self):
        probe = ("import importlib.machinery as m, types; l = m.SourceFileLoader('b', %r); b = types.ModuleType('b'); "
                 "b.__file__ = %r; l.exec_module(b); print(b.default_jobs())" % (SCRIPT, SCRIPT))
        done = subprocess.run(["taskset", "-c", "0", "/usr/bin/python3", "-c", probe], capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.stdout.strip(), "1", done.stderr)
        self.assertEqual(balance.default_jobs(), len(os.sched_getaffinity(0)))


def dask_available():
    return all(os.access(p, os.X_OK) for p in ("/usr/bin/dask",)) and importlib.util.find_spec("distributed") is not None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@unittest.skipUnless(os.access(LANERUSH, os.X_OK) and dask_available(),
                     "needs the lanerush program and Dask distributed (python3-distributed)")
class Cluster(unittest.TestCase):
    """A real Dask cluster on loopback: a scheduler and three workers, one of which is killed while
    the study runs; the report is the one the same study gives on this machine."""

    def test_a_study_on_a_dask_cluster_survives_a_dead_worker(self):
        with tempfile.TemporaryDirectory() as tmp:
            port = free_port()
            address = f"tcp://127.0.0.1:{port}"
            logs = open(os.path.join(tmp, "cluster.log"), "w")
            # Each in a process group of its own, so a worker dies with the games it was playing.
            start = lambda cmd: subprocess.Popen(cmd, stdout=logs, stderr=logs, start_new_session=True,
                                                 env=dict(os.environ, TMPDIR=tmp))
            procs = [start(["/usr/bin/dask", "scheduler", "--host", "127.0.0.1", "--port", str(port), "--no-dashboard"])]
            try:
                deadline = time.monotonic() + 60
                while True:
                    try:
                        socket.create_connection(("127.0.0.1", port), timeout=1).close()
                        break
                    except OSError:
                        self.assertLess(time.monotonic(), deadline, "the scheduler did not start")
                        time.sleep(0.2)
                workers = [start(["/usr/bin/dask", "worker", address, "--nthreads", "1", "--no-nanny", "--no-dashboard",
                                  "--host", "127.0.0.1", "--local-directory", os.path.join(tmp, f"worker{i}")])
                           for i in range(3)]
                procs += workers
                common = ["--players", "6", "--runs", "2", "--skill", "0.2", "--seed", "11"]
                local = balance_cli(*common, "--jobs", "2", "--out", os.path.join(tmp, "local"))
                self.assertEqual(local.returncode, 0, local.stderr)

                killed = False
                lines = []
                with subprocess.Popen([SCRIPT, *common, "--scheduler", address, "--out", os.path.join(tmp, "cluster"),
                                       "--lanerush", LANERUSH], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                      text=True) as study:
                    for line in study.stderr:
                        lines.append(line)
                        if not killed and " 1/6 players" in line:
                            os.killpg(workers[0].pid, signal.SIGKILL)
                            killed = True
                    study.wait(timeout=600)
                self.assertEqual(study.returncode, 0, "".join(lines))
                self.assertTrue(killed, "".join(lines))
                self.assertIsNotNone(workers[0].poll(), "the worker is dead")

                def read(d, name):
                    path = os.path.join(tmp, d, name)
                    if name.endswith(".gz"):
                        with gzip.open(path) as f:
                            return f.read()
                    with open(path) as f:
                        return json.load(f)
                self.assertEqual(read("cluster", "summary.json"), read("local", "summary.json"))
                self.assertEqual(read("cluster", "players.jsonl.gz"), read("local", "players.jsonl.gz"),
                                 "every player exactly once, played as on this machine")
            finally:
                for p in procs:
                    if p.poll() is None:
                        os.killpg(p.pid, signal.SIGTERM)
                for p in procs:
                    try:
                        p.wait(timeout=30)
                    except subprocess.TimeoutExpired:
                        os.killpg(p.pid, signal.SIGKILL)
                        p.wait()
                logs.close()
                if os.environ.get("LR_SHOW_CLUSTER_LOG"):
                    print(open(os.path.join(tmp, "cluster.log")).read())

    def test_an_unreachable_scheduler_is_named(self):
        with tempfile.TemporaryDirectory() as tmp:
            address = f"tcp://127.0.0.1:{free_port()}"
            done = balance_cli("--players", "1", "--runs", "1", "--scheduler", address, "--out", tmp)
            self.assertEqual(done.returncode, 2, done.stderr)
            self.assertIn(f"--scheduler {address}: cannot reach the scheduler", done.stderr)


@unittest.skipUnless(os.access(LANERUSH, os.X_OK), "needs the lanerush program (LANERUSH_BIN)")
class DataDirectory(unittest.TestCase):
    def test_a_bad_data_directory_is_refused_before_any_player(self):
        with tempfile.TemporaryDirectory() as tmp:
            broken = os.path.join(tmp, "broken")
            shutil.copytree(os.path.join(ROOT, "data"), broken)
            with open(os.path.join(broken, "upgrades.json"), "w") as f:
                f.write('{"upgrades": [')
            # The road's tuning comes from the same folder as the catalogs.
            road = os.path.join(tmp, "road")
            shutil.copytree(os.path.join(ROOT, "data"), road)
            with open(os.path.join(road, "run.json"), "w") as f:
                f.write("{")
            a_file = os.path.join(tmp, "file")
            open(a_file, "w").close()
            cases = [
                (["--data", os.path.join(tmp, "missing")], "--data " + os.path.join(tmp, "missing") + ": no such directory"),
                (["--data", a_file], ": not a directory"),
                (["--data", broken], "cannot use this data: " + os.path.join(broken, "upgrades.json")),
                (["--compare", broken], "--compare " + broken),
                (["--data", road], "cannot use this data: " + os.path.join(road, "run.json")),
            ]
            for args, message in cases:
                with self.subTest(args=args):
                    out = os.path.join(tmp, "out")
                    done = balance_cli("--players", "1", "--runs", "1", *args, "--out", out)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertIn(message, done.stderr)
                    self.assertEqual(done.stderr.count("\n"), 1, "one line: " + done.stderr)
                    self.assertFalse(os.path.exists(os.path.join(out, "summary.json")))

    def test_bad_arguments_are_named(self):
        for args, message in ((["--skill", "1.5"], "--skill takes numbers from 0 to 1"),
                              (["--shard", "3/2"], "--shard K/N needs 1 <= K <= N"),
                              (["--merge", HERE], "not the output of a study")):
            with self.subTest(args=args):
                done = balance_cli(*args, "--out", tempfile.gettempdir() + "/lanerush-balance-never")
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)


if __name__ == "__main__":
    unittest.main()
