#!/usr/bin/env python3
"""bench/report.py gives an instruction to the module only when no host or
platform frame lies between it and PluginMain, also where the platform's code
reaches more of itself through a function outside fenwarp::platform:: (which
a count of call edges subtracted twice), and fails when a context is too
short to reach PluginMain. It judges the wall time by the interval of the
median of the per-pair ratios, and refuses an incomplete set of pairs.

    report_test.py REPORT
"""
import importlib.util
import os
import sys
import tempfile
import unittest

spec = importlib.util.spec_from_file_location("report", sys.argv[1])
report = importlib.util.module_from_spec(spec)
spec.loader.exec_module(report)

ENTRY = "PluginMain'host::Player::Send'main"
READ = "fenwarp::platform::Read'" + ENTRY
GROW = "std::vector<char>::grow'" + READ
INNER = "fenwarp::platform::Inner'" + GROW

# The host's player (10) calls the module (100 in all): 5 in PluginMain, 60
# in the platform layer (20 in Read, 15 in the vector code it calls, 25 in
# Inner, which that calls), 35 in the host.
OUTPUT = f"""events: Ir
ob=(1) /b/fenwarp_icount
fn=(1) host::Player::Send'main
1 10
cob=(2) /b/Fenwarp.aip
cfn=(2) {ENTRY}
calls=1 0
1 100
ob=(2)
fn=(2)
1 5
cfn=(3) {READ}
calls=1 0
1 60
cob=(1)
cfn=(4) host::Strings::Get'{ENTRY}
calls=1 0
1 35
fn=(3)
1 20
cfn=(5) {GROW}
calls=1 0
1 40
fn=(5)
1 15
cfn=(6) {INNER}
calls=1 0
1 25
fn=(6)
1 25
ob=(1)
fn=(4)
1 35
totals: 110
"""


class Attribution(unittest.TestCase):
    def attribute(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "cg")
            with open(path, "w") as f:
                f.write(text)
            return report.attribute(path, "/Fenwarp.aip")

    def test_each_instruction_goes_to_the_nearest_host_or_platform_frame_above_it(self):
        self.assertEqual(self.attribute(OUTPUT), {"own": 5, "platform": 60, "host": 35})

    def test_a_context_that_does_not_reach_plugin_main_fails_the_report(self):
        # Inner's callers cut off before PluginMain, as too small a
        # --separate-callers leaves them.
        cut = OUTPUT.replace(f"cfn=(6) {INNER}", "cfn=(6) fenwarp::platform::Inner'std::vector<char>::grow")
        with self.assertRaises(SystemExit) as failed:
            self.attribute(cut)
        self.assertIn("separate-callers", str(failed.exception.code))


def pairs_of(ratios):
    """Pairs with these ratios, the floor at 1 ms, the order alternating."""
    return [(r, 1.0, i % 2 == 0) for i, r in enumerate(ratios)]


def spread(n, centre, width):
    """n ratios evenly spread over centre ± width."""
    return [centre - width + 2 * width * i / (n - 1) for i in range(n)]


class WallTime(unittest.TestCase):
    def test_the_interval_of_the_median_is_that_of_the_binomial_order_statistics(self):
        # n = 10: the 2nd and the 9th value (97.9 %); n = 3000: n/2 ± 1.96 √n / 2.
        self.assertEqual(report.median_interval(list(range(1, 11))), (2, 9))
        self.assertEqual(report.median_interval(list(range(1, 3001))), (1446, 1555))
        self.assertEqual(report.median_interval(list(range(1, 7))), (1, 6))
        self.assertIsNone(report.median_interval(list(range(1, 6))))

    def test_only_an_interval_wholly_above_the_limit_fails(self):
        cases = [
            ("tightly above", spread(300, 1.03, 0.02), True),
            ("as far above, but too widely spread to tell", spread(50, 1.03, 0.5), False),
            ("a median just above, in many pairs", spread(3000, 1.021, 0.3), False),
            ("within", spread(3000, 1.0, 0.02), False),
        ]
        for name, ratios, over in cases:
            with self.subTest(name):
                self.assertEqual(report.over_limit(report.wall_time(pairs_of(ratios))), over)

    def test_the_ratio_is_taken_in_each_pair_and_split_by_which_ran_first(self):
        figures = report.wall_time([(2.0, 1.0, True), (1.0, 2.0, False), (3.0, 3.0, True), (6.0, 3.0, False)])
        self.assertEqual((figures["median"], figures["module_first"], figures["floor_first"]), (1.5, 1.5, 1.25))

    def test_a_set_of_pairs_cut_short_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "pairs")
            with open(path, "w") as f:
                f.write("pairs start 3\n1.0 1.0 module\n1.1 1.0 floor\n")
            with self.assertRaises(SystemExit):
                report.read_pairs(path)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
