#!/usr/bin/env python3
"""bench/report.py gives an instruction to the module only when no host or
platform frame lies between it and PluginMain, also where the platform's code
reaches more of itself through a function outside fenwarp::platform:: (which
a count of call edges subtracted twice), and fails when a context is too
short to reach PluginMain.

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


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
