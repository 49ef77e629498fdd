// The leaderboard's design document: the update check every write passes through, and the view
// that orders the records by score. scripts/leaderboard/install.js puts it on a server as
// "_design/carrom"; docs/leaderboard.md describes the layout it checks.
//
// A document is one child of a node: its id is the child's path ("LeaderBoard/KEY") and its only
// member besides CouchDB's own is "value", the child's JSON.
'use strict';

// Runs on the server (CouchDB's JavaScript, ES5): no closures over the lines above.
function validateDocUpdate(newDoc, oldDoc, userCtx) {
  function refuse(why) {
    throw {forbidden: why};
  }
  function characters(text) {
    return text.replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]/g, '_').length;
  }
  var maxLog = 200;  // the longest usage-log entry or feedback answer, in characters
  if (userCtx.roles.indexOf('_admin') !== -1)
    return;
  var id = newDoc._id;
  if (id.indexOf('_design/') === 0)
    refuse('only an administrator changes the design document');
  if (newDoc._deleted)
    refuse('only an administrator removes a child');
  var slash = id.lastIndexOf('/');
  if (slash <= 0 || slash === id.length - 1)
    refuse('a document is the child of a node: its id is "node/key"');
  var node = id.substring(0, slash);
  var key = id.substring(slash + 1);
  for (var member in newDoc) {
    if (member !== '_id' && member !== '_rev' && member !== '_revisions' && member !== 'value')
      refuse('a document holds only "value", not "' + member + '"');
  }
  var value = newDoc.value;
  if (node === 'LeaderBoard') {
    if (userCtx.name !== key)
      refuse('the record ' + key + ' is written by the user ' + key + ' only');
    if (typeof value !== 'object' || value === null || Array.isArray(value))
      refuse('a record is {"userName": string, "score": integer}');
    var names = Object.keys(value).sort();
    if (names.length !== 2 || names[0] !== 'score' || names[1] !== 'userName')
      refuse('a record has exactly the members "userName" and "score"');
    if (typeof value.userName !== 'string')
      refuse('"userName" is a string');
    var length = characters(value.userName);
    if (length < 2 || length > 24)
      refuse('a name has 2 to 24 characters');
    if (value.userName === 'Anonymous')
      refuse('no record is published under "Anonymous"');
    var score = value.score;
    if (typeof score !== 'number' || !isFinite(score) || Math.floor(score) !== score || score < 0 ||
        score > 9007199254740991)
      refuse('"score" is a whole number, 0 or more');
    if (oldDoc && !oldDoc._deleted && oldDoc.value && typeof oldDoc.value.score === 'number' &&
        score < oldDoc.value.score)
      refuse('a score never falls: the stored one is ' + oldDoc.value.score);
    return;
  }
  if (node === 'PlayerData' || node === 'PlayerFeedBacks') {
    if (oldDoc && !oldDoc._deleted)
      refuse('an entry of ' + node + ' is written once');
    if (typeof value !== 'string')
      refuse('an entry of ' + node + ' is a string');
    if (characters(value) > maxLog)
      refuse('an entry of ' + node + ' has at most ' + maxLog + ' characters');
    return;
  }
  refuse('this database has no node "' + node + '"');
}

// The records by [score, key]: ascending as the game reads them, with a count reduce for the rank.
function leaderBoardByScore(doc) {
  if (doc._id.indexOf('LeaderBoard/') === 0 && doc._id.indexOf('/', 12) === -1 && doc.value) {
    var score = typeof doc.value.score === 'undefined' ? null : doc.value.score;
    emit([score, doc._id.substring(12)], null);
  }
}

module.exports = {
  document: {
    _id: '_design/carrom',
    language: 'javascript',
    validate_doc_update: validateDocUpdate.toString(),
    views: {
      LeaderBoard_by_score: {map: leaderBoardByScore.toString(), reduce: '_count'},
    },
  },
};
