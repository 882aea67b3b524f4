// Runs the stand-in host program with a time bound and gives what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

struct HOST_RUN
{
  bool m_finished = false;
  int m_status = -1;
  QByteArray m_output;  // stdout and stderr as they came
};

// The environment of a run without a display: the offscreen platform.
inline QProcessEnvironment offscreen_environment()
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

// Without a display (offscreen, unless another environment is given), in the
// given working directory. A run that takes longer than the bound is killed
// and fails the test.
inline HOST_RUN run_host(const QStringList& arguments, const QString& directory, int bound_ms = 60000,
                         const QProcessEnvironment& environment = offscreen_environment())
{
  QProcess process;
  process.setProgram(QStringLiteral(WEXA_HOST_PROGRAM));
  process.setArguments(arguments);
  process.setWorkingDirectory(directory);
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start();
  HOST_RUN run;
  if (!process.waitForStarted(bound_ms))
  {
    ADD_FAILURE() << "wexa_host did not start: " << process.errorString().toStdString();
    return run;
  }
  run.m_finished = process.waitForFinished(bound_ms);
  if (!run.m_finished)
  {
    process.kill();
    process.waitForFinished(bound_ms);
    ADD_FAILURE() << "wexa_host " << arguments.join(QLatin1Char(' ')).toStdString() << " still ran after " << bound_ms
                  << " ms";
  }
  run.m_status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.m_output = process.readAll();
  return run;
}
