"""The service codec's golden requests (written by the C++ side from its own operation
table) must pass the server's request checks: two tables, written apart, agree."""

import glob
import os
import unittest

from harness import BY_NAME, NS, SOURCE_DIR

from layonet import soap

GOLDEN = os.path.join(SOURCE_DIR, "tests", "plugin", "service", "fixtures", "requests")


class GoldenRequestTest(unittest.TestCase):
    def test_every_golden_request_matches_the_server_table(self):
        paths = sorted(glob.glob(os.path.join(GOLDEN, "*.xml")))
        if not paths:
            self.skipTest("no golden requests in " + GOLDEN)
        seen = set()
        for path in paths:
            with self.subTest(os.path.basename(path)):
                with open(path, "rb") as f:
                    parsed = soap.parse_request(soap.accept_high_res_flag(f.read()))
                self.assertIsNone(parsed.error)
                self.assertIn(parsed.operation, BY_NAME)
                self.assertIsNone(soap.check_request(BY_NAME[parsed.operation], parsed, NS))
                seen.add(parsed.operation)
        self.assertEqual(seen, set(BY_NAME))


if __name__ == "__main__":
    unittest.main()
