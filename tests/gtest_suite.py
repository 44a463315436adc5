#!/usr/bin/env python3
"""Runs a GoogleTest program's cases in as few processes as possible while
CTest still reports each case as a test of its own.

A test program pays its start-up once per process: the host, the sanitizers'
runtime, the loopback server it starts at first use. Starting one process per
case pays that for every case; here the cases of a program run in one process
(a few, for a large program), and each case's test reads its own verdict.

  discover  run after the program is linked: lists its cases and writes the
            CTest file with one "run" test per shard (a fixture set-up) and one
            test per case that requires it.
  run       the shard's run: the program with a filter naming the shard's
            cases; each case's output and verdict go to a file of their own.

A case passes as it would alone: it ran to "OK" (or "SKIPPED") and its
process exited 0. A crash or a hang ends the case it happened in (a hang
after the case's time limit) and the run goes on with the remaining cases in
a new process. A process that ends with a failure no case explains (a leak
found at exit, a failing tear-down) has its passing cases run again one per
process, so that the failure lands on the case it belongs to.
"""

import argparse
import json
import os
import re
import selectors
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CASE_CHECK = os.path.join(HERE, "gtest_case.sh")

START = re.compile(r"^\[ RUN      \] (\S+)")
END = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+)(?: \(\d+ ms\))?\s*$")


# ---------------------------------------------------------------- discover

def list_cases(exe, workdir, timeout, extra):
    """(gtest name, CTest name) of each case, in the program's order. The CTest
    names are those CMake's gtest_discover_tests gives."""
    out = subprocess.run([exe, "--gtest_list_tests"] + extra, cwd=workdir, timeout=timeout,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    text = out.stdout.decode("utf-8", "replace")
    if out.returncode != 0:
        sys.exit("listing the cases of %s failed (%d):\n%s" % (exe, out.returncode, text))
    cases = []
    suite = pretty_suite = None
    template = None
    for line in text.splitlines():
        if not line.strip() or "gtest_main.cc" in line:
            continue
        if not line.startswith("  "):
            suite = re.sub(r"\.( *#.*)?$", "", line)
            if "#" in line:
                pretty_suite = re.sub(r"/.*", "", line)
                type_param = re.sub(r".*/[0-9]+[ .#]+TypeParam = (.*)", r"\1", line)
                template = "%s.%s<" + type_param + ">"
            else:
                pretty_suite = suite
                template = "%s.%s"
            pretty_suite = re.sub(r"^DISABLED_", "", pretty_suite)
            continue
        test = line.strip()
        if "#" in test:
            pretty_test = re.sub(r"/[0-9]+[ #]+GetParam\(\) = ", "/", test)
        else:
            pretty_test = test
        pretty_test = re.sub(r" +#.*", "", pretty_test)
        pretty_test = re.sub(r"^DISABLED_", "", pretty_test)
        test = re.sub(r" +#.*", "", test)
        cases.append((suite + "." + test, template % (pretty_suite, pretty_test)))
    return cases


def shards_of(cases, size):
    """Consecutive cases in groups of about `size`, cut between suites where one
    ends near the cut."""
    if len(cases) <= size * 3 // 2:
        return [cases]
    count = (len(cases) + size - 1) // size
    target = len(cases) / count
    shards, current = [], []
    for i, case in enumerate(cases):
        suite = case[0].split(".")[0]
        previous = cases[i - 1][0].split(".")[0] if i else suite
        full = len(current) >= target
        if current and len(shards) < count - 1 and (
                (full and suite != previous) or len(current) >= target * 1.3):
            shards.append(current)
            current = []
        current.append(case)
    shards.append(current)
    return shards


def bracket(text):
    """A CMake bracket argument holding text as it is."""
    equals = ""
    while (text + "]" + equals + "]").find("]" + equals + "]") != len(text):
        equals += "="
    return "[" + equals + "[" + text + "]" + equals + "]"


def discover(args):
    args.results = os.path.abspath(args.results)
    extra = args.extra_arg or []
    cases = list_cases(args.exe, args.workdir, args.discovery_timeout, extra)
    props = {}
    order = []
    pairs = args.property or []
    for key, value in pairs:
        if key not in props:
            order.append(key)
        props.setdefault(key, []).append(value)
    limit = float(props.pop("TIMEOUT", [args.case_timeout])[-1])
    if "TIMEOUT" in order:
        order.remove("TIMEOUT")

    def prop_lines(name, own):
        merged = {k: list(v) for k, v in props.items()}
        keys = list(order)
        for key, values in own:
            if key not in merged:
                keys.append(key)
                merged[key] = []
            merged[key].extend(values)
        parts = []
        for key in keys:
            parts.append(key + " " + bracket(";".join(merged[key])))
        return "set_tests_properties(%s PROPERTIES %s)\n" % (bracket(name), " ".join(parts))

    os.makedirs(args.results, exist_ok=True)
    script = []
    names = []
    for index, shard in enumerate(shards_of(cases, args.shard_size)):
        shard_dir = os.path.join(args.results, str(index + 1))
        run_name = "%s.run/%d" % (args.name, index + 1)
        fixture = run_name
        listing = os.path.join(args.results, "%d.cases" % (index + 1))
        with open(listing + ".tmp", "w") as f:
            for gtest_name, _ in shard:
                f.write(gtest_name + "\n")
        os.replace(listing + ".tmp", listing)
        command = [sys.executable, os.path.abspath(__file__), "run", "--exe", args.exe,
                   "--cases", listing, "--results", shard_dir, "--case-timeout", str(limit)]
        for arg in extra:
            command += ["--extra-arg=" + arg]
        script.append("add_test(%s %s)\n" % (bracket(run_name), " ".join(bracket(c) for c in command)))
        # The run's own limit only backs up the per-case limit the run keeps.
        script.append(prop_lines(run_name, [
            ("FIXTURES_SETUP", [fixture]), ("WORKING_DIRECTORY", [args.workdir]),
            ("TIMEOUT", [str(int(limit * len(shard) + 60))]), ("COST", [str(len(shard))])]))
        for number, (gtest_name, ctest_name) in enumerate(shard):
            script.append("add_test(%s %s)\n" % (bracket(ctest_name), " ".join(
                bracket(c) for c in ["/bin/sh", CASE_CHECK, shard_dir, str(number), args.exe])))
            script.append(prop_lines(ctest_name, [
                ("FIXTURES_REQUIRED", [fixture]),
                ("SKIP_REGULAR_EXPRESSION", [r"\[  SKIPPED \]"])]))
            names.append(ctest_name)
    with open(args.ctest_file + ".tmp", "w") as f:
        f.write("".join(script))
    os.replace(args.ctest_file + ".tmp", args.ctest_file)


# --------------------------------------------------------------------- run

class Case:
    def __init__(self, number, name):
        self.number = number
        self.name = name
        self.lines = []
        self.verdict = None  # "OK", "FAILED", "SKIPPED", or a reason it ended

    def passed(self):
        return self.verdict in ("OK", "SKIPPED")


def write_result(folder, case, status, note=""):
    log = "".join(case.lines)
    if note:
        log += ("" if log.endswith("\n") or not log else "\n") + note + "\n"
    path = os.path.join(folder, str(case.number))
    with open(path + ".log", "w", errors="replace") as f:
        f.write(log)
    with open(path + ".status.tmp", "w") as f:
        f.write("%d\n" % status)
    os.replace(path + ".status.tmp", path + ".status")


def run_process(exe, cases, extra, limit, env):
    """Runs the cases in one process. Answers the cases that got a verdict, the
    process's exit status, why it was stopped (or None) and whether it ended
    inside a case."""
    by_name = {c.name: c for c in cases}
    command = [exe, "--gtest_filter=" + ":".join(c.name for c in cases),
               "--gtest_also_run_disabled_tests", "--gtest_color=no"] + extra
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, env=env, start_new_session=True)
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ)
    current = None
    stray = []  # output between cases, given to the case after it
    done = []
    stopped = None
    started = time.monotonic()
    pending = b""

    def take(line):
        nonlocal current, stray
        text = line.decode("utf-8", "replace")
        if current is None:
            m = START.match(text)
            if m and m.group(1) in by_name:
                current = by_name[m.group(1)]
                current.lines = stray + [text]
                stray = []
                return True
            if not text.startswith("Note: Google Test filter = "):
                stray.append(text)
            return False
        current.lines.append(text)
        m = END.match(text)
        if m and m.group(2) == current.name:
            current.verdict = m.group(1)
            done.append(current)
            current = None
            return True
        return False

    while True:
        # The limit holds for each case, and for the time between cases.
        wait = max(0.0, limit - (time.monotonic() - started))
        events = selector.select(wait)
        if not events:
            if time.monotonic() - started >= limit:
                stopped = "timed out after %g s" % limit
                os.killpg(process.pid, signal.SIGKILL)
                break
            continue
        chunk = os.read(process.stdout.fileno(), 65536)
        if not chunk:
            break
        pending += chunk
        *lines, pending = pending.split(b"\n")
        for line in lines:
            if take(line + b"\n"):
                started = time.monotonic()
    if pending:
        take(pending)
    selector.close()
    process.stdout.close()
    status = process.wait()
    inside = current is not None
    if inside:
        # The process ended inside this case: a crash, an exit or our limit.
        current.verdict = stopped or describe(status)
        done.append(current)
    elif stray and done:
        # What the process wrote after its last case (a leak report, say).
        done[-1].lines.extend(["\n"] + stray)
    return done, status, stopped, inside


def describe(status):
    if status < 0:
        try:
            return "ended by signal %s" % signal.Signals(-status).name
        except ValueError:
            return "ended by signal %d" % -status
    return "ended with exit status %d" % status


def run(args):
    names = [line.strip() for line in open(args.cases) if line.strip()]
    cases = [Case(i, name) for i, name in enumerate(names)]
    if os.path.isdir(args.results):
        shutil.rmtree(args.results)
    os.makedirs(args.results)
    extra = args.extra_arg or []
    env = dict(os.environ)
    limit = args.case_timeout
    processes = 0
    isolated = 0

    remaining = list(cases)
    while remaining:
        done, status, stopped, inside = run_process(args.exe, remaining, extra, limit, env)
        processes += 1
        failed = [c for c in done if c.verdict == "FAILED"]
        # Exit status 1 is the program's own for failed cases; a process that
        # ended inside a case ended because of it.
        explained = status == 0 or inside or (status == 1 and failed)
        for case in done:
            if not case.passed():
                write_result(args.results, case, 1,
                             "" if case.verdict == "FAILED" else "*** the case %s" % case.verdict)
            elif explained:
                write_result(args.results, case, 0)
        if not explained:
            # A failure of the process that no case of it explains: its passing
            # cases again, each in a process of its own.
            for case in [c for c in done if c.passed()]:
                again, again_status, again_stopped, _ = run_process(args.exe, [case], extra, limit,
                                                                    env)
                processes += 1
                isolated += 1
                if again and again_status == 0 and case.passed():
                    write_result(args.results, case, 0)
                else:
                    if again_stopped:
                        case.verdict = again_stopped
                    write_result(args.results, case, 1,
                                 "*** the case's own process %s" % (again_stopped or describe(again_status)))
        finished = {c.name for c in done}
        if not done:
            # The process ran none of them (it did not start, or refused the
            # filter): every remaining case fails with its output.
            for case in remaining:
                case.lines = ["the test program ran none of its cases (%s)\n" % describe(status)]
                write_result(args.results, case, 1)
            break
        remaining = [c for c in remaining if c.name not in finished]
    summary = {"cases": len(cases), "processes": processes, "isolated": isolated,
               "failed": sum(1 for c in cases if not c.passed())}
    print("%s: %s" % (os.path.basename(args.exe), json.dumps(summary)))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="mode", required=True)
    d = sub.add_parser("discover")
    d.add_argument("--exe", required=True)
    d.add_argument("--name", required=True, help="the program's target name")
    d.add_argument("--ctest-file", required=True)
    d.add_argument("--results", required=True, help="folder for the runs' results")
    d.add_argument("--workdir", required=True)
    d.add_argument("--discovery-timeout", type=float, default=60)
    d.add_argument("--case-timeout", type=float, default=900)
    d.add_argument("--shard-size", type=int, default=80)
    d.add_argument("--property", nargs=2, action="append", metavar=("NAME", "VALUE"))
    d.add_argument("--extra-arg", action="append")
    r = sub.add_parser("run")
    r.add_argument("--exe", required=True)
    r.add_argument("--cases", required=True)
    r.add_argument("--results", required=True)
    r.add_argument("--case-timeout", type=float, default=900)
    r.add_argument("--extra-arg", action="append")
    args = parser.parse_args()
    return discover(args) if args.mode == "discover" else run(args)


if __name__ == "__main__":
    sys.exit(main())
