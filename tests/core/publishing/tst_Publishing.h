#pragma once

#include "TestBlogServer.h"
#include "XmlRpcValue.h"

#include <QObject>
#include <QString>

// Compact text of a value for comparisons: s:text, i:4, b:1, t:ISO date, 64:base64,
// {name=value,...}, [value,...], fault:code:message, none.
QString describe(const XmlRpcValue& v);

class TestPublishing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // XML-RPC values, request text and answer reading
    void requestBytes_data();
    void requestBytes();
    void fileBase64MatchesMemoryBase64();
    void address_data();
    void address();
    void readAnswer_data();
    void readAnswer();
    void readErrors_data();
    void readErrors();
    void structLookup();
    void largeAnswerWithoutDeadline();

    // HTTP transport against local servers
    void wholeRequestOnTheWire();
    void transportAnswers_data();
    void transportAnswers();
    void hangingServerTimesOut();
    void refusedConnection();
    void progressReportsAndCancels();
    void tlsAndRedirectToHttps();
    void hostileServers_data();
    void hostileServers();
    void redirectLoopEnds();

    // Blog client
    void nameTables();
    void splitEndpointURL_data();
    void splitEndpointURL();
    void splitBloggerTitle_data();
    void splitBloggerTitle();
    void unconfiguredPublisher();
    void publishThroughEachInterface_data();
    void publishThroughEachInterface();
    void readsAgainstPythonServer_data();
    void readsAgainstPythonServer();
    void uploadAndDelete();
    void loginFailureShowsServerFault();
    void readingRulesOfClientCalls_data();
    void readingRulesOfClientCalls();
    void settingsFromIniFile();
    void storedPublisher();

    // Posts: drafts, updates, fields, pictures, categories, paging
    void postRoundTrips_data();
    void postRoundTrips();
    void newRequestsOnTheWire();
    void localPicturesUploadedOnce();
    void failedUploadSendsNoPost();
    void localPictureSpellings_data();
    void localPictureSpellings();
    void localFilesStopThePublish_data();
    void localFilesStopThePublish();
    void picturesPreparedBeforeUpload();
    void longFaultTextIsCut();
    void postPagesAndStatus();
    void displayTextDecodedOnce();

    // Jobs
    void jobKeepsCallerResponsive();
    void jobCancelClosesConnection_data();
    void jobCancelClosesConnection();

    // Discovery
    void discoverHostedBlog();
    void discoverFromPages_data();
    void discoverFromPages();
    void discoverAgainstPythonServer();

    // marlet-cli end to end
    void cliAgainstLocalServers();

private:
    QString m_dataDir;
    // One Python blog server for the rows of the data-driven tests, reset between rows.
    TestBlogServer m_rowServer;
};
