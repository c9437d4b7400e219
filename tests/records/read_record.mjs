// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a game record with tsshogi, a parser shogi programs use, and prints what it
// understood, a line for each thing: the main line's moves with their times in seconds
// ("move PLY SECONDS TOTAL"), the ending ("ending PLY NAME SECONDS TOTAL"), the number of
// branches, the header ("header KEY=VALUE"), or "error MESSAGE". Usage: node read_record.mjs MODULES_FOLDER FILE kif|csa utf-8|shift_jis
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const [modules, file, format, encoding] = process.argv.slice(2);
const require = createRequire(path.join(modules, "package.json"));
const { importKIF, importCSA, RecordMetadataKey } = require("tsshogi");

const text = new TextDecoder(encoding, { fatal: true }).decode(fs.readFileSync(file));
const record = format === "csa" ? importCSA(text) : importKIF(text);
const flat = (s) => String(s).replace(/\r?\n/g, "\\n");
if (record instanceof Error) {
  console.log(`error ${flat(record.message)}`);
  process.exit(0);
}
const out = [];
let branches = 0;
for (const node of record.moves) {
  if (node.ply === 0) continue;
  if (node.branch) branches += 1;
  const times = `${node.elapsedMs / 1000} ${node.totalElapsedMs / 1000}`;
  if ("type" in node.move) out.push(`ending ${node.ply} ${node.displayText} ${times}`);
  else out.push(`move ${node.ply} ${times}`);
  if (node.comment) out.push(`comment ${node.ply} ${flat(node.comment)}`);
}
out.push(`branches ${branches}`);
for (const key of record.metadata.standardMetadataKeys)
  out.push(`header ${key}=${flat(record.metadata.getStandardMetadata(key))}`);
for (const key of record.metadata.customMetadataKeys)
  out.push(`header ${key}=${flat(record.metadata.getCustomMetadata(key))}`);
console.log(out.join("\n"));
