// Installs the leaderboard on a CouchDB server: makes the database when it is missing and puts the
// design document (design.js) on it, replacing an older one.
//
//   node scripts/leaderboard/install.js URL
//
// URL names the database and an administrator: https://admin:secret@db.example.com:6984/carrom.
// Nothing of it is printed but the address without the password.
'use strict';

const http = require('http');
const https = require('https');
const design = require('./design.js').document;

function request(base, method, path, body) {
  const url = new URL(path, base);
  const client = url.protocol === 'https:' ? https : http;
  const headers = {Accept: 'application/json'};
  if (base.username)
    headers.Authorization =
        'Basic ' + Buffer.from(decodeURIComponent(base.username) + ':' + decodeURIComponent(base.password))
                       .toString('base64');
  let payload;
  if (body !== undefined) {
    payload = JSON.stringify(body);
    headers['Content-Type'] = 'application/json';
    headers['Content-Length'] = Buffer.byteLength(payload);
  }
  return new Promise((resolve, reject) => {
    const req = client.request(url, {method, headers, timeout: 15000}, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => (text += chunk));
      res.on('end', () => {
        let json = null;
        try {
          json = JSON.parse(text);
        } catch (e) {
          json = null;
        }
        resolve({status: res.statusCode, json});
      });
    });
    req.on('timeout', () => req.destroy(new Error('no answer within 15 s')));
    req.on('error', reject);
    if (payload !== undefined)
      req.write(payload);
    req.end();
  });
}

function reason(answer) {
  return answer.status + (answer.json && answer.json.reason ? ' (' + answer.json.reason + ')' : '');
}

async function main() {
  if (process.argv.length !== 3) {
    console.error('usage: node scripts/leaderboard/install.js https://ADMIN:PASSWORD@HOST:PORT/DATABASE');
    process.exit(2);
  }
  const base = new URL(process.argv[2]);
  const database = base.pathname.replace(/^\/+|\/+$/g, '');
  const shown = base.protocol + '//' + base.host + '/' + database;
  if (!/^[a-z][a-z0-9_$()+-]*$/.test(database)) {
    console.error('install: "' + database + '" is not a database name (lowercase letters, digits, _$()+-)');
    process.exit(2);
  }
  const origin = new URL(base.href);
  origin.pathname = '/';
  const made = await request(origin, 'PUT', '/' + database);
  if (made.status !== 201 && made.status !== 412)
    throw new Error('cannot make the database ' + shown + ': ' + reason(made));
  const path = '/' + database + '/' + design._id;
  const old = await request(origin, 'GET', path);
  const doc = Object.assign({}, design);
  if (old.status === 200 && old.json && old.json._rev)
    doc._rev = old.json._rev;
  const put = await request(origin, 'PUT', path, doc);
  if (put.status !== 201 && put.status !== 202)
    throw new Error('cannot install the design document on ' + shown + ': ' + reason(put));
  console.log('install: the leaderboard is ready at ' + shown);
}

main().catch((error) => {
  console.error('install: ' + error.message);
  process.exit(1);
});
