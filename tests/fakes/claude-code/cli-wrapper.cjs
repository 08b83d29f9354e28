#!/usr/bin/env node
// The stand-in's own node launcher, shaped as the real package's fallback:
// it runs the package's program as its child, in the same terminal, and
// ends with it.
const { spawn } = require("child_process");
const path = require("path");
const child = spawn(path.join(__dirname, "bin", "claude"), process.argv.slice(2), { stdio: "inherit" });
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"])
    process.on(signal, () => child.kill(signal));
child.on("exit", (code, signal) => process.exit(code ?? (signal ? 128 : 1)));
