/*
 * Declares the two QTest suites that tst_Sites.cpp runs: one for markdown and front matter, one
 * for static-site layouts, publishing and site commands. QTest runs each slot ending in _data
 * first, and its rows drive the slot with the same name.
 */
#pragma once

#include <QObject>

class MarkdownTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void rawWhereMarkdownFallsShort_data();
    void rawWhereMarkdownFallsShort();
    void brokenMarkupNeverFails();
    void textIsNotMarkup();
    void frontMatterKeepsForeignKeys();
    void markdownFileBecomesHtmlItem();
};

class StaticSiteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detectsLayout_data();
    void detectsLayout();
    void hugoBundleWithPictures();
    void jekyllDraftMovesWhenPublished();
    void updateKeepsForeignFrontMatter();
    void listsFromFrontMatterNewestFirst();
    void rejectsPathsOutsideTheSite();
    void commandJobReportsFailureAndCancels();
};
