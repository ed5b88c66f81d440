// The benchmark job done with DuckDB (npm @duckdb/node-api): one streaming
// COPY of the matching rows, read as text like the other tools.
//   node duckdb_job.mjs INPUT OUTPUT COLUMN VALUE...
// DuckDB writes no byte-order mark; the output is otherwise the same CSV.
import { DuckDBInstance } from '@duckdb/node-api';

const [source, target, column, ...values] = process.argv.slice(2);
const quote = (text, mark) => mark + text.replaceAll(mark, mark + mark) + mark;
const instance = await DuckDBInstance.create(':memory:', { threads: '2' });
const connection = await instance.connect();
await connection.run(
  `COPY (SELECT * FROM read_csv(${quote(source, "'")}, header = true, all_varchar = true)` +
  ` WHERE ${quote(column, '"')} IN (${values.map((v) => quote(v, "'")).join(', ')}))` +
  ` TO ${quote(target, "'")} (HEADER, DELIMITER ',')`);
